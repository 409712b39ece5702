#include "ui/main_window.h"

#include "render/canvas.h"
#include "render/gbk.h"
#include "render/quiet_zone.h"
#include "ui/batch_window.h"
#include "ui/globals.h"
#include "ui/layout.h"
#include "ui/texts.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(texts::windowTitle());
    layout::setUpFixedWindow(*this, clientSize);

    // Created in the order of the layout, which is also the Tab order.
    titleLabel_ = new QLabel(texts::mainLabel(), this);
    titleLabel_->setObjectName(QStringLiteral("标签1"));
    titleLabel_->setGeometry(88, 8, 176, 24);
    layout::styleLabel(*titleLabel_, 21, false, QColor(255, 0, 0), Qt::AlignLeft);

    hiddenRadio_ = new QRadioButton(texts::hiddenRadio(), this);
    hiddenRadio_->setObjectName(QStringLiteral("单选框2"));
    hiddenRadio_->setGeometry(256, 128, 80, 24);
    hiddenRadio_->setVisible(false);

    batchButton_ = new QPushButton(texts::batchButton(), this);
    batchButton_->setObjectName(QStringLiteral("按钮1"));
    batchButton_->setGeometry(254, 156, 104, 48);

    textEdit_ = new QLineEdit(this);
    textEdit_->setObjectName(QStringLiteral("编辑框1"));
    textEdit_->setGeometry(16, 160, 208, 40);
    textEdit_->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
    layout::styleEditBox(*textEdit_);

    codeRadio_ = new QRadioButton(texts::codeRadio(), this);
    codeRadio_->setObjectName(QStringLiteral("单选框1"));
    codeRadio_->setGeometry(136, 127, 80, 24);
    codeRadio_->setChecked(true);

    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("画板1"));
    canvas_->setGeometry(16, 40, 328, 80);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(codeRadio_);
    group->addButton(hiddenRadio_);

    // textChanged also fires when the program writes the box.
    connect(textEdit_, &QLineEdit::textChanged, this, &MainWindow::redraw);
    // On a screen of another scale the bars are laid out anew.
    connect(canvas_, &Canvas::devicePixelRatioChanged, this, &MainWindow::redraw);
    connect(batchButton_, &QPushButton::clicked, this, &MainWindow::openBatchWindow);
}

void MainWindow::redraw()
{
    Globals& values = globals();
    values.mainText = toGbk(textEdit_->text());
    if (compareText(values.mainText, "") == 0) {
        canvas_->clear();
        return;
    }
    // As laid out only 单选框1 shows, so this is set A.
    const CodeSet codeSet = codeRadio_->isChecked() ? codeSetA : hiddenRadio_->isChecked() ? codeSetB : codeSetC;
    canvas_->clear();
    Text message;
    const bool drawn =
        drawBarcodeWithQuietZone(*canvas_, values.mainText, codeSet, clientSize.width(), canvas_->x(), &message);
    canvas_->setAccessibleName(fromGbk(drawn ? values.mainText : message));
}

void MainWindow::openBatchWindow()
{
    if (batchWindow_) {
        if (batchWindow_->isMinimized()) batchWindow_->showNormal();
        batchWindow_->raise();
        batchWindow_->activateWindow();
        return;
    }
    auto* window = new BatchWindow(this);
    batchWindow_ = window;
    layout::centreOnScreen(*window);
    window->show();
}
