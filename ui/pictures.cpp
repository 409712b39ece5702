/*
 * Implements the Qt side of the picture services. pictureFrontEnd fills a PictureFrontEnd with
 * callbacks for the given window and canvas: they open the save and folder dialogs, ask yes-or-no
 * questions, put a barcode on the clipboard and drive a progress dialog. Every copy of the
 * returned struct shares one progress dialog through a shared pointer. showCanvasMenu turns menu
 * items into actions and reports the picked command, and copyWithCtrlC gives a message box a
 * plain-text copy shortcut.
 */
#include "ui/pictures.h"

#include "app/batch_window.h"
#include "app/texts.h"
#include "ui/canvas.h"
#include "ui/gbk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>

#include <memory>
#include <optional>
#include <utility>

namespace {

// A filter of the save dialog: its description, with the pattern Qt reads
// in brackets after it (the description alone is shown).
QString nameFilter(const char* description, const char* pattern)
{
    // For example, a description "PNG" with pattern "*.png" gives "PNG (*.png)".
    return fromGbk(description) + QStringLiteral(" (") + QString::fromLatin1(pattern) + QLatin1Char(')');
}

std::optional<SaveChoice> showSaveDialog(QWidget* window, const Text& pngName, const Text& svgName)
{
    QFileDialog dialog(window, fromGbk(texts::saveTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QString pngFilter = nameFilter(texts::pngFilter, texts::pngPattern);
    const QString svgFilter = nameFilter(texts::svgFilter, texts::svgPattern);
    dialog.setNameFilters({pngFilter, svgFilter});
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.selectNameFilter(pngFilter);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.selectFile(fromGbk(pngName));
    // The name proposed follows the filter, with the extension the dialog
    // gives a name typed without one.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        // The lambda captures the dialog by reference, which holds because it only runs while exec
        // runs below.
        const bool svg = filter == svgFilter;
        dialog.setDefaultSuffix(svg ? QStringLiteral("svg") : QStringLiteral("png"));
        dialog.selectFile(fromGbk(svg ? svgName : pngName));
    });
    // Cancelling, or accepting with no file selected, gives no choice.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    // The format follows the chosen filter, not the extension typed.
    const PictureFormat filter = dialog.selectedNameFilter() == svgFilter ? PictureFormat::svg : PictureFormat::png;
    return SaveChoice{toGbk(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath()), filter};
}

std::optional<Text> showFolderDialog(QWidget* window)
{
    QFileDialog dialog(window);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return toGbk(QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath());
}

bool askQuestion(const Text& question)
{
    QMessageBox box(QMessageBox::Question, fromGbk(texts::messageTitle), fromGbk(question),
                    QMessageBox::Yes | QMessageBox::No);
    // Yes is the default button, so Enter answers yes; any other answer gives false.
    box.setDefaultButton(QMessageBox::Yes);
    box.setWindowModality(Qt::ApplicationModal);
    copyWithCtrlC(box);
    return box.exec() == QMessageBox::Yes;
}

void copyToClipboard(const ClipboardBarcode& barcode)
{
    // The clipboard takes ownership of the data; PNG, SVG and text are offered together so the
    // pasting program picks a format.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/png"),
                  QByteArray(barcode.png.data(), static_cast<qsizetype>(barcode.png.size())));
    data->setData(QStringLiteral("image/svg+xml"),
                  QByteArray(barcode.svg.data(), static_cast<qsizetype>(barcode.svg.size())));
    data->setText(fromGbk(barcode.text));
    QGuiApplication::clipboard()->setMimeData(data);
}

}  // namespace

void copyWithCtrlC(QMessageBox& box)
{
    // The shortcut is a child of the box, so the box it captures by reference outlives every
    // activation.
    QObject::connect(new QShortcut(QKeySequence::Copy, &box), &QShortcut::activated, &box, [&box] {
        const QString rule = QStringLiteral("---------------------------\n");
        QStringList buttons;
        // Ampersands are stripped so mnemonic markers do not show in the copied button texts.
        for (const QAbstractButton* button : box.buttons()) buttons.append(button->text().remove(QLatin1Char('&')));
        QGuiApplication::clipboard()->setText(rule + box.windowTitle() + QLatin1Char('\n') + rule + box.text() +
                                              QLatin1Char('\n') + rule + buttons.join(QStringLiteral("   ")) +
                                              QLatin1Char('\n') + rule);
    });
}

PictureFrontEnd pictureFrontEnd(QWidget* window, Canvas* canvas,
                                std::function<void(const Text& text, int style)> showMessage)
{
    PictureFrontEnd frontEnd;
    // Once the canvas is deleted, the ratio falls back to 1.
    frontEnd.canvasRatio = [canvas = QPointer<Canvas>(canvas)] { return canvas ? canvas->devicePixelRatioF() : 1.0; };
    frontEnd.copyToClipboard = copyToClipboard;
    frontEnd.chooseSaveFile = [window](const Text& pngName, const Text& svgName) {
        return showSaveDialog(window, pngName, svgName);
    };
    frontEnd.chooseFolder = [window] { return showFolderDialog(window); };
    frontEnd.askYesNo = askQuestion;
    frontEnd.showMessage = std::move(showMessage);
    // The progress dialog lives from the first update to closeProgress,
    // shared by the struct's copies. A child of the window: it goes with
    // the window, should that go first.
    auto progress = std::make_shared<QPointer<QProgressDialog>>();
    frontEnd.showProgress = [window, progress](int done, int total) {
        if (!*progress) {
            // The range is fixed by the total of the call that creates the dialog.
            auto* dialog = new QProgressDialog(fromGbk(texts::exporting), fromGbk(texts::cancel), 0, total, window);
            dialog->setWindowTitle(fromGbk(texts::exporting));
            dialog->setWindowModality(Qt::ApplicationModal);
            // The layer decides when it shows: at once when asked.
            dialog->setMinimumDuration(0);
            // Without auto-close and auto-reset, the dialog stays at its last value until
            // closeProgress.
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
            *progress = dialog;
        }
        (*progress)->setValue(done);
        // Repaints, and the program's events: its hot keys step meanwhile.
        QCoreApplication::processEvents();
        // A dialog that is already gone counts as not cancelled, so the work goes on.
        return !*progress || !(*progress)->wasCanceled();
    };
    // Deleting clears the shared QPointer, so the next showProgress makes a fresh dialog; with
    // none open, nothing is deleted.
    frontEnd.closeProgress = [progress] { delete progress->data(); };
    return frontEnd;
}

void showCanvasMenu(QWidget* parent, const QPoint& globalPosition, const std::vector<CanvasMenuItem>& items,
                    const std::function<void(CanvasCommand)>& chosen)
{
    QMenu menu(parent);
    for (const CanvasMenuItem& item : items) {
        QAction* action = menu.addAction(fromGbk(item.text));
        action->setEnabled(item.enabled);
        // The command travels as an int in the action's data and is cast back when it is chosen.
        action->setData(static_cast<int>(item.command));
    }
    const QAction* picked = menu.exec(globalPosition);
    // Dismissing the menu returns null and calls nothing.
    if (picked) chosen(static_cast<CanvasCommand>(picked->data().toInt()));
}
