#include "ui/main_window.h"

#include "app/main_window.h"
#include "ui/batch_window.h"
#include "ui/canvas.h"
#include "ui/gbk.h"
#include "ui/layout.h"
#include "ui/pictures.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

MainWindow::MainWindow(QWidget* parent) : QWidget(parent)
{
    layout::setUpFixedWindow(*this, mainWindowLayout);

    // Created in the order of the layout, which is also the Tab order.
    auto control = [&](MainWindowControl row) { return layout::createControl(*this, mainWindowLayout.controls[row]); };
    titleLabel_ = static_cast<QLabel*>(control(mainLabel1));
    hiddenRadio_ = static_cast<QRadioButton*>(control(mainRadio2));
    batchButton_ = static_cast<QPushButton*>(control(mainButton1));
    textEdit_ = static_cast<QLineEdit*>(control(mainEdit1));
    codeRadio_ = static_cast<QRadioButton*>(control(mainRadio1));
    canvas_ = static_cast<Canvas*>(control(mainCanvas1));

    auto* group = new QButtonGroup(this);
    group->setExclusive(true);
    group->addButton(codeRadio_);
    group->addButton(hiddenRadio_);

    // textChanged also fires when the program writes the box.
    connect(textEdit_, &QLineEdit::textChanged, this, &MainWindow::redraw);
    // On a screen of another scale the bars are laid out anew.
    connect(canvas_, &Canvas::devicePixelRatioChanged, this, &MainWindow::redraw);

    frontEnd_.createBatchWindow = [this] {
        auto* window = new BatchWindow(this);
        batchWindow_ = window;
        layout::centreOnScreen(*window);
        window->show();
    };
    frontEnd_.batchWindowMinimised = [this] { return batchWindow_ && batchWindow_->isMinimized(); };
    frontEnd_.restoreBatchWindow = [this] {
        if (!batchWindow_) return;
        batchWindow_->showNormal();
        frontEnd_.activateBatchWindow();
    };
    frontEnd_.activateBatchWindow = [this] {
        if (!batchWindow_) return;
        batchWindow_->raise();
        batchWindow_->activateWindow();
    };
    connect(batchButton_, &QPushButton::clicked, this, [this] { openOrRaiseBatchWindow(frontEnd_); });

    frontEnd_.pictures = pictureFrontEnd(
        this, canvas_, [](const Text& text, int style) { batchWindowServices().showMessage(fromGbk(text), style); });
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showCanvasMenu(this, canvas_->mapToGlobal(at), mainCanvasMenu(),
                       [this](CanvasCommand command) { mainCanvasCommand(frontEnd_, command); });
    });
}

void MainWindow::redraw()
{
    layout::showDrawing(*canvas_, mainWindowLayout,
                        mainTextChanged(toGbk(textEdit_->text()), codeRadio_->isChecked(), hiddenRadio_->isChecked()));
}
