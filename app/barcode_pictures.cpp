#include "app/barcode_pictures.h"

#include "app/batch_window.h"
#include "app/texts.h"
#include "base/write_file.h"

#include <array>
#include <string_view>
#include <vector>

namespace {

bool isUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Names Windows gives its devices in every folder, with any extension: a
// file so named cannot be made there.
bool isDeviceName(std::string_view name)
{
    constexpr std::array<std::string_view, 4> devices{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : devices) {
        if (name == device) return true;
    }
    return name.size() == 4 && (name.starts_with("COM") || name.starts_with("LPT")) && name[3] >= '0' && name[3] <= '9';
}

const char* extensionOf(PictureFormat format) { return format == PictureFormat::svg ? ".svg" : ".png"; }

bool endsWithIgnoringCase(std::string_view text, std::string_view ending)
{
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

std::string bytesIn(const BarcodePicture& picture, PictureFormat format)
{
    return format == PictureFormat::svg ? svgText(picture) : pngBytes(picture);
}

bool windowGone(const PictureFrontEnd& frontEnd) { return frontEnd.windowOpen && !frontEnd.windowOpen(); }

std::chrono::steady_clock::time_point timeNow(const PictureFrontEnd& frontEnd)
{
    return frontEnd.now ? frontEnd.now() : std::chrono::steady_clock::now();
}

Text replaced(Text text, std::string_view mark, const std::string& value)
{
    const std::size_t at = text.find(mark);
    if (at != Text::npos) text.replace(at, mark.size(), value);
    return text;
}

}  // namespace

std::optional<BarcodePicture> pictureOf(const ShownSymbol& shown)
{
    if (shown.refusal || shown.modules.empty()) return std::nullopt;
    return BarcodePicture{shown.modules, shown.moduleWidth, shown.height};
}

Text proposedFileName(const Text& drawnText, PictureFormat format)
{
    Text name;
    for (std::size_t i = 0; i < drawnText.size(); ++i) {
        const char c = drawnText[i];
        // A byte of 0x80 or above leads a two-byte character: one '_' for it.
        if (static_cast<unsigned char>(c) >= 0x80) ++i;
        name += isUpperOrDigit(c) || c == '-' || c == '_' ? c : '_';
    }
    if (name.empty() || isDeviceName(name)) name += '_';
    return name + extensionOf(format);
}

PictureFormat formatOfChoice(const SaveChoice& choice)
{
    if (endsWithIgnoringCase(choice.path, ".png")) return PictureFormat::png;
    if (endsWithIgnoringCase(choice.path, ".svg")) return PictureFormat::svg;
    return choice.filter;
}

Text exportFileName(int lineNumber, int lineCount)
{
    const std::size_t digits = std::to_string(lineCount).size();
    Text number = std::to_string(lineNumber);
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return number + extensionOf(PictureFormat::png);
}

Text exportSummary(int written, int skipped)
{
    return replaced(replaced(texts::exportSummary, "%1", std::to_string(written)), "%2", std::to_string(skipped));
}

void copyBarcode(const PictureFrontEnd& frontEnd, const ShownSymbol& shown)
{
    const std::optional<BarcodePicture> picture = pictureOf(shown);
    if (!picture) return;
    frontEnd.copyToClipboard(ClipboardBarcode{*picture, pngBytes(*picture), svgText(*picture), shown.text});
}

void saveBarcode(const PictureFrontEnd& frontEnd, const ShownSymbol& shown)
{
    // What the canvas shows now: the dialog runs a loop of its own, in which
    // a step may draw another line.
    const std::optional<BarcodePicture> picture = pictureOf(shown);
    if (!picture) return;
    const std::optional<SaveChoice> choice = frontEnd.chooseSaveFile(proposedFileName(shown.text, PictureFormat::png),
                                                                     proposedFileName(shown.text, PictureFormat::svg));
    if (!choice || windowGone(frontEnd)) return;
    if (!writeFileReplacing(choice->path, bytesIn(*picture, formatOfChoice(*choice)))) {
        frontEnd.showMessage(Text(texts::saveFailed) + choice->path, errorMessageStyle);
    }
}

void exportLines(const PictureFrontEnd& frontEnd, const TextList& lines, const CanvasPlace& place)
{
    const std::optional<Text> folder = frontEnd.chooseFolder();
    if (!folder || windowGone(frontEnd)) return;

    // The list as it is now: what happens in the window while the export
    // runs (a step, another file) does not change what is exported.
    const TextList exported = lines;
    const int count = exported.count();
    // Which lines are drawn is decided before anything is written, so the
    // question names only files the export would write.
    std::vector<int> drawn;
    bool nameTaken = false;
    for (int number = 1; number <= count; ++number) {
        if (symbolAsShown(Text(exported.at(number)), codeSetA, place).refusal) continue;
        drawn.push_back(number);
        if (!nameTaken) nameTaken = pathExists(joinPath(*folder, exportFileName(number, count)));
    }
    if (nameTaken && (!frontEnd.askYesNo(Text(texts::overwriteQuestion)) || windowGone(frontEnd))) return;

    const auto started = timeNow(frontEnd);
    bool progressShown = false;
    int written = 0;
    // The lines passed so far, drawn or skipped: all of them unless the user
    // cancels before the last file.
    int passed = count;
    for (int number : drawn) {
        const ShownSymbol shown = symbolAsShown(Text(exported.at(number)), codeSetA, place);
        const Text path = joinPath(*folder, exportFileName(number, count));
        if (!writeFileReplacing(path, pngBytes(*pictureOf(shown)))) {
            if (progressShown) frontEnd.closeProgress();
            frontEnd.showMessage(Text(texts::saveFailed) + path, errorMessageStyle);
            return;
        }
        ++written;
        if (timeNow(frontEnd) - started < progressDelay) continue;
        progressShown = true;
        const bool goOn = frontEnd.showProgress(number, count);
        if (windowGone(frontEnd)) {
            frontEnd.closeProgress();
            return;
        }
        if (!goOn && number != drawn.back()) {
            passed = number;
            break;
        }
    }
    if (progressShown) frontEnd.closeProgress();
    frontEnd.showMessage(exportSummary(written, passed - written), plainMessageStyle);
}
