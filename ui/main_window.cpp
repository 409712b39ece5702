#include "ui/main_window.h"

#include "app/main_window.h"
#include "render/quiet_zone.h"
#include "ui/batch_window.h"
#include "ui/canvas.h"
#include "ui/gbk.h"
#include "ui/layout.h"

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
    connect(batchButton_, &QPushButton::clicked, this, &MainWindow::openBatchWindow);
}

void MainWindow::redraw()
{
    const MainWindowDrawing drawing =
        mainTextChanged(toGbk(textEdit_->text()), codeRadio_->isChecked(), hiddenRadio_->isChecked());
    canvas_->clear();
    if (!drawing.draw) return;
    Text text = drawing.text;
    Text message;
    const bool drawn =
        drawBarcodeWithQuietZone(*canvas_, text, drawing.codeSet, mainWindowLayout.clientWidth, canvas_->x(), &message);
    canvas_->setAccessibleName(fromGbk(drawn ? text : message));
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
