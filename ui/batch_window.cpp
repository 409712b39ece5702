#include "ui/batch_window.h"

#include "app/globals.h"
#include "app/texts.h"
#include "base/file_text.h"
#include "ui/canvas.h"
#include "ui/feedback_label.h"
#include "ui/gbk.h"
#include "ui/hotkey.h"
#include "ui/layout.h"
#include "ui/pictures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

#include <limits>

namespace {

std::optional<QString> showOpenFileDialog(QWidget* window, const QString& initialFile)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The patterns go in brackets for Qt; only the descriptions are shown.
    // Text files first and selected; then all files, whose *.* Qt reads as
    // names with a dot, so "*" here.
    const QString textFiles = fromGbk(texts::textFileFilter) + QStringLiteral(" (") +
                              QString::fromLatin1(texts::textFilePattern) + QLatin1Char(')');
    dialog.setNameFilters({textFiles, fromGbk(texts::allFilesFilter) + QStringLiteral(" (*)")});
    dialog.selectNameFilter(textFiles);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!initialFile.isEmpty()) dialog.selectFile(initialFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

void showMessageBox(const QString& text, int style)
{
    const QMessageBox::Icon icon = style == errorMessageStyle ? QMessageBox::Critical : QMessageBox::NoIcon;
    QMessageBox box(icon, fromGbk(texts::messageTitle), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    copyWithCtrlC(box);
    box.exec();
}

void openWithDesktop(const QString& path)
{
    // No shell: the desktop's handler gets the file's URL.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

std::optional<QString> systemClipboardText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text();
}

}  // namespace

BatchWindowServices& batchWindowServices()
{
    static BatchWindowServices services{showOpenFileDialog,   showMessageBox, openWithDesktop,
                                        systemClipboardText,  registerHotKey, releaseHotKey,
                                        setHotKeyRefusalHandler, hotKeysSeeScans, setScanHandler};
    return services;
}

std::optional<QString> droppedFile(const QMimeData* data)
{
    if (!data || !data->hasUrls()) return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return QFileInfo(url.toLocalFile()).absoluteFilePath();
    }
    return std::nullopt;
}

BatchWindow::BatchWindow(QWidget* mainWindow) : QWidget(nullptr), mainWindow_(mainWindow)
{
    layout::setUpFixedWindow(*this, batchWindowLayout);

    // Created in the order of the layout, which is also the Tab order.
    auto control = [&](BatchWindowControl row) {
        return layout::createControl(*this, batchWindowLayout.controls[row]);
    };
    keysLabel_ = static_cast<QLabel*>(control(batchLabel3));
    startButton_ = static_cast<QPushButton*>(control(batchButton3));
    openButton_ = static_cast<QPushButton*>(control(batchButton2));
    chooseButton_ = static_cast<QPushButton*>(control(batchButton1));
    pathEdit_ = static_cast<QLineEdit*>(control(batchEdit1));
    // The hot keys' target: a label with the facility's feedback event.
    pathLabel_ = new FeedbackLabel(this);
    layout::applyRow(*pathLabel_, batchWindowLayout.controls[batchLabel2]);
    lineLabel_ = static_cast<QLabel*>(control(batchLabel1));
    canvas_ = static_cast<Canvas*>(control(batchCanvas1));
    scanCheckBox_ = static_cast<QCheckBox*>(control(batchCheck1));
    statusLabel_ = static_cast<QLabel*>(control(batchLabel4));

    frontEnd_.window = openBatchWindow();
    frontEnd_.chooseFile = [this](const Text& initialFile) -> std::optional<Text> {
        const std::optional<QString> chosen = batchWindowServices().chooseFile(this, fromGbk(initialFile));
        if (!chosen) return std::nullopt;
        return toGbk(*chosen);
    };
    frontEnd_.showMessage = [](const Text& text, int style) {
        batchWindowServices().showMessage(fromGbk(text), style);
    };
    frontEnd_.writePath = [this](const Text& path) { pathEdit_->setText(fromGbk(path)); };
    frontEnd_.setStartEnabled = [this](bool enabled) { startButton_->setEnabled(enabled); };
    frontEnd_.claimKey = [this](int keyCode) {
        return batchWindowServices().registerKey(this, pathLabel_, 0, keyCode);
    };
    frontEnd_.releaseKey = [](int id) { batchWindowServices().releaseKey(id); };
    frontEnd_.stopKeyRefusals = [] { batchWindowServices().onKeyRefused({}); };
    frontEnd_.redraw = [this](const CanvasDrawing& drawing) {
        layout::showDrawing(*canvas_, batchWindowLayout, drawing);
        lineLabel_->setText(fromGbk(drawing.text));
    };
    frontEnd_.openFile = [](const Text& path) { batchWindowServices().openFile(fromGbk(path)); };
    // The same conversion as a file's text: a character GBK cannot hold
    // becomes 〓.
    frontEnd_.readClipboardText = []() -> std::optional<Text> {
        const std::optional<QString> text = batchWindowServices().clipboardText();
        if (!text) return std::nullopt;
        return utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text->utf16()),
                                              static_cast<std::size_t>(text->size())));
    };
    frontEnd_.handFocusToMainWindow = [this] {
        if (mainWindow_ && mainWindow_->isVisible()) mainWindow_->activateWindow();
    };
    // By the event loop, once the event that closed the window has been
    // handled: it may be an event of one of its own controls.
    frontEnd_.destroyWindow = [self = QPointer<BatchWindow>(this)] {
        if (self) self->deleteLater();
    };
    frontEnd_.showStatus = [this](const Text& text, bool red) {
        layout::styleLabel(*statusLabel_, batchWindowLayout.controls[batchLabel4].fontHeight, false,
                           red ? QColor(255, 0, 0) : QColor(Qt::black), Qt::AlignRight);
        statusLabel_->setText(fromGbk(text));
    };
    frontEnd_.statusFits = [this](const Text& text) {
        return statusLabel_->fontMetrics().horizontalAdvance(fromGbk(text)) <= statusLabel_->contentsRect().width();
    };
    frontEnd_.setScanCheckAvailable = [this](bool enabled, const Text& tooltip) {
        scanCheckBox_->setEnabled(enabled);
        scanCheckBox_->setToolTip(fromGbk(tooltip));
    };
    frontEnd_.watchScans = [this](bool watch) {
        if (!watch) return batchWindowServices().onScan({});
        batchWindowServices().onScan([self = QPointer<BatchWindow>(this)](const QString& text) {
            if (self) batchScanned(self->frontEnd_, toGbk(text));
        });
    };

    frontEnd_.pictures = pictureFrontEnd(this, canvas_, frontEnd_.showMessage);

    connect(chooseButton_, &QPushButton::clicked, this, [this] { chooseBatchFile(frontEnd_); });
    connect(startButton_, &QPushButton::clicked, this, [this] { startBatch(frontEnd_); });
    connect(openButton_, &QPushButton::clicked, this, [this] { openBatchFile(frontEnd_, toGbk(pathEdit_->text())); });
    connect(pathLabel_, &FeedbackLabel::feedback, this, [this](int id) { hotKeyStep(frontEnd_, id); });
    // On a screen of another scale the line shown is laid out anew; a
    // canvas still blank stays blank.
    connect(canvas_, &Canvas::devicePixelRatioChanged, this, [this] { batchScaleChanged(frontEnd_); });
    connect(scanCheckBox_, &QCheckBox::toggled, this, [this](bool checked) { scanCheckToggled(frontEnd_, checked); });
    canvas_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(canvas_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        showCanvasMenu(this, canvas_->mapToGlobal(at), batchCanvasMenu(),
                       [this](CanvasCommand command) { batchCanvasCommand(frontEnd_, command); });
    });
    // Ctrl+C copies the barcode; an edit box with the focus would take the
    // key first, but the window's only one is never enabled.
    connect(new QShortcut(QKeySequence::Copy, this), &QShortcut::activated, this,
            [this] { batchCanvasCommand(frontEnd_, CanvasCommand::copyBarcode); });
    // Ctrl+V pastes a list, in the same way.
    connect(new QShortcut(QKeySequence::Paste, this), &QShortcut::activated, this,
            [this] { batchCanvasCommand(frontEnd_, CanvasCommand::pasteList); });
    // A file dropped anywhere on the window: the path box, disabled, takes
    // none itself.
    setAcceptDrops(true);

    // Desktops that bind keys in the background may refuse them after the
    // claim: when the user or the desktop says no, or binds nothing.
    batchWindowServices().onKeyRefused([self = QPointer<BatchWindow>(this)](int id) {
        if (self) batchKeyRefused(self->frontEnd_, id);
    });
    batchScanCheckAvailable(frontEnd_, batchWindowServices().seesScans());
}

BatchWindow::~BatchWindow() { batchWindowDestroyed(frontEnd_); }

QString BatchWindow::dialogFileName() const
{
    const BatchWindowState& state = globals().batchWindow;
    return state.window == frontEnd_.window ? fromGbk(state.dialogFileName) : QString();
}

void BatchWindow::loadFile(const Text& path) { loadChosenBatchFile(frontEnd_, path); }

void BatchWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFile(event->mimeData())) event->acceptProposedAction();
}

void BatchWindow::dropEvent(QDropEvent* event)
{
    const std::optional<QString> file = droppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    raise();
    activateWindow();
    loadFile(toGbk(*file));
}

void BatchWindow::closeEvent(QCloseEvent* event)
{
    batchWindowClosing(frontEnd_);
    QWidget::closeEvent(event);
}
