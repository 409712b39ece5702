#include "ui/main_window.h"

#include "app/main_window.h"
#include "ui/batch_window.h"
#include "ui/canvas.h"
#include "ui/gbk.h"
#include "ui/layout.h"
#include "ui/pictures.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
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
    frontEnd_.loadInBatchWindow = [this](const Text& path) {
        if (auto* window = qobject_cast<BatchWindow*>(batchWindow_.data())) window->loadFile(path);
    };

    // A file dropped anywhere on the window, the edit box included, which
    // would otherwise take the file's name as text; every paste into the
    // box goes through pasteIntoEdit.
    setAcceptDrops(true);
    textEdit_->installEventFilter(this);

    frontEnd_.pictures = pictureFrontEnd(
        this, canvas_, [](const Text& text, int style) { batchWindowServices().showMessage(fromGbk(text), style); });
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showCanvasMenu(this, canvas_->mapToGlobal(at), mainCanvasMenu(),
                       [this](CanvasCommand command) { mainCanvasCommand(frontEnd_, command); });
    });
}

void MainWindow::openFile(const Text& path) { openFileInBatchWindow(frontEnd_, path); }

void MainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = droppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    openFile(toGbk(*file));
}

void MainWindow::pasteIntoEdit(QClipboard::Mode mode)
{
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (text.isEmpty()) return;
    // The rule only drops line ends at the end, one character each in
    // either form: the copied text is cut by as many.
    const Text copied = toGbk(text);
    textEdit_->insert(text.chopped(qsizetype(copied.size() - pastedMainText(copied).size())));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != textEdit_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) {
            event->accept();
            if (event->type() == QEvent::KeyPress && !textEdit_->isReadOnly()) pasteIntoEdit(QClipboard::Clipboard);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease: {
        // The X11 selection, pasted with the middle button.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
            pasteIntoEdit(QClipboard::Selection);
            return true;
        }
        break;
    }
    case QEvent::ContextMenu: {
        // The box's own menu, its paste item ours.
        QMenu* menu = textEdit_->createStandardContextMenu();
        for (QAction* action : menu->actions()) {
            if (action->objectName() != QStringLiteral("edit-paste")) continue;
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { pasteIntoEdit(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        // A file goes to the window; text dragged in stays the box's.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!droppedFile(drop->mimeData())) break;
        if (event->type() == QEvent::Drop) {
            dropEvent(drop);
        } else {
            drop->acceptProposedAction();
        }
        return true;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::redraw()
{
    layout::showDrawing(*canvas_, mainWindowLayout,
                        mainTextChanged(toGbk(textEdit_->text()), codeRadio_->isChecked(), hiddenRadio_->isChecked()));
}
