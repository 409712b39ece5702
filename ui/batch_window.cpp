#include "ui/batch_window.h"

#include "render/canvas.h"
#include "render/gbk.h"
#include "render/quiet_zone.h"
#include "ui/feedback_label.h"
#include "ui/globals.h"
#include "ui/hotkey.h"
#include "ui/layout.h"
#include "ui/messages.h"
#include "ui/texts.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

std::optional<QString> showOpenFileDialog(QWidget* window, const QString& initialFile)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The pattern goes in brackets for Qt; only the description is shown.
    dialog.setNameFilter(texts::textFileFilter() + QStringLiteral(" (*.txt)"));
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!initialFile.isEmpty()) dialog.selectFile(initialFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

void showMessageBox(const QString& text, int style)
{
    const QMessageBox::Icon icon = style == errorMessageStyle ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, texts::messageTitle(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void openWithDesktop(const QString& path)
{
    // No shell: the desktop's handler gets the file's URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// nextLineNumber is one past the line on show, so up to 2 the first line (or
// none yet) is shown and no line comes before it.
bool noLineBefore(const Globals& values) { return values.nextLineNumber <= 2; }

Text batchSeparator() { return Text("\r\n"); }

}  // namespace

BatchWindowServices& batchWindowServices()
{
    static BatchWindowServices services{showOpenFileDialog, showMessageBox, openWithDesktop,
                                        registerHotKey,     releaseHotKey,  setHotKeyRefusalHandler};
    return services;
}

BatchWindow::BatchWindow(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow)
{
    setObjectName(QStringLiteral("BatchWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(texts::windowTitle());
    layout::setUpFixedWindow(*this, clientSize);

    keysLabel_ = new QLabel(texts::keysLabel(), this);
    keysLabel_->setObjectName(QStringLiteral("标签3"));
    keysLabel_->setGeometry(64, 191, 312, 24);
    layout::styleLabel(*keysLabel_, 24, true, QColor(0, 0, 0), Qt::AlignHCenter);

    startButton_ = new QPushButton(texts::startButton(), this);
    startButton_->setObjectName(QStringLiteral("按钮3"));
    startButton_->setGeometry(304, 277, 104, 40);
    startButton_->setEnabled(false);

    openButton_ = new QPushButton(texts::openButton(), this);
    openButton_->setObjectName(QStringLiteral("按钮2"));
    openButton_->setGeometry(168, 277, 104, 40);

    chooseButton_ = new QPushButton(texts::chooseButton(), this);
    chooseButton_->setObjectName(QStringLiteral("按钮1"));
    chooseButton_->setGeometry(32, 277, 104, 40);

    pathEdit_ = new QLineEdit(texts::pathHint(), this);
    pathEdit_->setObjectName(QStringLiteral("编辑框1"));
    pathEdit_->setGeometry(72, 229, 360, 40);
    pathEdit_->setMaxLength(std::numeric_limits<int>::max());
    pathEdit_->setEnabled(false);
    layout::styleEditBox(*pathEdit_);

    pathLabel_ = new FeedbackLabel(texts::pathLabel(), this);
    pathLabel_->setObjectName(QStringLiteral("标签2"));
    pathLabel_->setGeometry(8, 229, 56, 40);
    layout::styleLabel(*pathLabel_, 20, true, QColor(0, 0, 0), Qt::AlignLeft);

    lineLabel_ = new QLabel(this);
    lineLabel_->setObjectName(QStringLiteral("标签1"));
    lineLabel_->setGeometry(56, 139, 328, 40);
    layout::styleLabel(*lineLabel_, 29, true, QColor(255, 0, 0), Qt::AlignHCenter);

    canvas_ = new Canvas(this);
    canvas_->setObjectName(QStringLiteral("画板1"));
    canvas_->setGeometry(16, 24, 408, 112);

    connect(chooseButton_, &QPushButton::clicked, this, &BatchWindow::chooseFile);
    connect(startButton_, &QPushButton::clicked, this, &BatchWindow::start);
    connect(openButton_, &QPushButton::clicked, this, &BatchWindow::openFile);
    connect(pathLabel_, &FeedbackLabel::feedback, this, &BatchWindow::step);
    // On a screen of another scale the line shown is laid out anew; a
    // canvas still blank stays blank.
    connect(canvas_, &Canvas::devicePixelRatioChanged, this, [this] {
        if (lineDrawn_) redraw();
    });

    // Desktops that bind keys in the background may refuse them after the
    // claim: when the user or the desktop says no, or binds nothing.
    batchWindowServices().onKeyRefused([self = QPointer<BatchWindow>(this)](int id) {
        if (self) self->keyRefused(id);
    });
}

BatchWindow::~BatchWindow() { releaseKeys(); }

void BatchWindow::chooseFile()
{
    const std::optional<QString> chosen = batchWindowServices().chooseFile(this, dialogFileName_);
    if (chosen) dialogFileName_ = *chosen;
    // Written whatever the outcome: a cancel reloads the previous choice.
    writePath(dialogFileName_);
}

void BatchWindow::writePath(const QString& path)
{
    // Every write of the path loads the file once, also when the text stays
    // the same (setText alone would then signal nothing).
    pathEdit_->setText(path);
    loadFile();
}

void BatchWindow::loadFile()
{
    startButton_->setEnabled(true);
    const Text path = toGbk(pathEdit_->text());
    Globals& values = globals();
    values.batchFileText = bytesToText(readFile(path));
    values.batchLines = splitText(values.batchFileText, batchSeparator());
    values.nextLineNumber = 1;

    // A key still claimed would be refused; claim both afresh so every press
    // arrives under the ids stored now.
    BatchWindowServices& services = batchWindowServices();
    services.releaseKey(values.nextKeyId);
    services.releaseKey(values.previousKeyId);
    values.nextKeyId = services.registerKey(this, pathLabel_, 0, spaceKey);
    values.previousKeyId = services.registerKey(this, pathLabel_, 0, backspaceKey);
    keysReleased_ = false;
    nextRefused_ = values.nextKeyId == 0;
    previousRefused_ = values.previousKeyId == 0;
    reportRefusal();
}

void BatchWindow::keyRefused(int id)
{
    const Globals& values = globals();
    if (id == 0) return;
    if (id == values.nextKeyId) nextRefused_ = true;
    if (id == values.previousKeyId) previousRefused_ = true;
    reportRefusal();
}

void BatchWindow::reportRefusal()
{
    // Without the two keys the window can only show the first line.
    if (!nextRefused_ || !previousRefused_ || refusalShown_) return;
    refusalShown_ = true;
    batchWindowServices().showMessage(fromGbk(messages::hotKeysRefused), errorMessageStyle);
}

void BatchWindow::start()
{
    startButton_->setEnabled(false);
    Globals& values = globals();
    if (compareText(toGbk(dialogFileName_), "") == 0) {
        batchWindowServices().showMessage(texts::chooseFirst(), plainMessageStyle);
        return;
    }
    QPointer<BatchWindow> self(this);
    if (values.nextLineNumber > values.batchLines.count()) {
        batchWindowServices().showMessage(texts::atTheEnd(), plainMessageStyle);
    } else {
        values.currentLine = Text(values.batchLines.at(values.nextLineNumber));
        ++values.nextLineNumber;
    }
    if (self) redraw();
}

void BatchWindow::step(int first, int /*second*/)
{
    // A message box runs its own loop, in which further presses run this
    // handler again; every read below is of the state as it is then, and the
    // window may be gone when the box returns.
    QPointer<BatchWindow> self(this);
    Globals& values = globals();
    BatchWindowServices& services = batchWindowServices();
    const bool noFile = compareText(toGbk(dialogFileName_), "") == 0;
    // Granted ids are never 0; a 0 only stands for a refused claim.
    if (first != 0 && first == values.nextKeyId) {
        if (noFile) {
            services.showMessage(texts::chooseFirst(), plainMessageStyle);
        } else if (values.nextLineNumber > values.batchLines.count()) {
            services.showMessage(texts::noMore(), errorMessageStyle);
        } else {
            values.currentLine = Text(values.batchLines.at(values.nextLineNumber));
            ++values.nextLineNumber;
        }
    } else if (first != 0 && first == values.previousKeyId) {
        if (noFile) {
            services.showMessage(texts::chooseFirst(), plainMessageStyle);
        } else if (noLineBefore(values)) {
            services.showMessage(texts::noMore(), errorMessageStyle);
        } else {
            --values.nextLineNumber;
            values.currentLine = Text(values.batchLines.at(values.nextLineNumber - 1));
        }
    }
    if (self) redraw();
}

void BatchWindow::redraw()
{
    Globals& values = globals();
    lineDrawn_ = true;
    canvas_->clear();
    Text message;
    const bool drawn =
        drawBarcodeWithQuietZone(*canvas_, values.currentLine, codeSetA, clientSize.width(), canvas_->x(), &message);
    canvas_->setAccessibleName(fromGbk(drawn ? values.currentLine : message));
    lineLabel_->setText(fromGbk(values.currentLine));
}

void BatchWindow::openFile()
{
    const QString path = pathEdit_->text();
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    batchWindowServices().openFile(path);
}

void BatchWindow::releaseKeys()
{
    if (keysReleased_) return;
    keysReleased_ = true;
    // Space and Backspace belong to every other program again once the
    // window is gone; the ids stay stored, as the navigation state does.
    BatchWindowServices& services = batchWindowServices();
    services.onKeyRefused({});
    services.releaseKey(globals().nextKeyId);
    services.releaseKey(globals().previousKeyId);
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    releaseKeys();
    if (mainWindow_ && mainWindow_->isVisible()) mainWindow_->activateWindow();
    QWidget::closeEvent(event);
}
