#include "ui/main_window.h"

#include "render/canvas.h"
#include "render/quiet_zone.h"
#include "render/gbk.h"
#include "render/globals.h"
#include "ui/batch_window.h"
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
    label1_ = new QLabel(texts::mainLabel(), this);
    label1_->setObjectName(QStringLiteral("标签1"));
    label1_->setGeometry(88, 8, 176, 24);
    layout::styleLabel(*label1_, 21, false, QColor(255, 0, 0), Qt::AlignLeft);

    radio2_ = new QRadioButton(texts::hiddenRadio(), this);
    radio2_->setObjectName(QStringLiteral("单选框2"));
    radio2_->setGeometry(256, 128, 80, 24);
    radio2_->setVisible(false);

    button1_ = new QPushButton(texts::batchButton(), this);
    button1_->setObjectName(QStringLiteral("按钮1"));
    button1_->setGeometry(254, 156, 104, 48);

    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("编辑框1"));
    edit1_->setGeometry(16, 160, 208, 40);
    edit1_->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
    layout::styleEditBox(*edit1_);

    radio1_ = new QRadioButton(texts::codeRadio(), this);
    radio1_->setObjectName(QStringLiteral("单选框1"));
    radio1_->setGeometry(136, 127, 80, 24);
    radio1_->setChecked(true);

    canvas1_ = new Canvas(this);
    canvas1_->setObjectName(QStringLiteral("画板1"));
    canvas1_->setGeometry(16, 40, 328, 80);

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(radio1_);
    group->addButton(radio2_);

    // textChanged also fires when the program writes the box.
    connect(edit1_, &QLineEdit::textChanged, this, &MainWindow::redraw);
    connect(button1_, &QPushButton::clicked, this, &MainWindow::openBatchWindow);
}

void MainWindow::redraw()
{
    Globals& values = globals();
    values.mainText = toGbk(edit1_->text());
    if (compareText(values.mainText, "") == 0) {
        canvas1_->clear();
        return;
    }
    // As laid out only 单选框1 shows, so this is set A.
    const int codeSet = radio1_->isChecked() ? codeSetA : radio2_->isChecked() ? codeSetB : codeSetC;
    canvas1_->clear();
    Text message;
    drawBarcodeWithQuietZone(*canvas1_, values.mainText, codeSet, clientSize.width(), canvas1_->x(), &message);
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
