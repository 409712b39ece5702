#pragma once

// Shared by the batch window tests: a fake desktop behind the window's
// services, files on disk, and what the canvas should show.

#include "app/globals.h"
#include "render/draw_barcode.h"
#include "symbol_placement.h"
#include "tests/support/image_checks.h"
#include "ui/batch_window.h"
#include "ui/canvas.h"
#include "ui/feedback_label.h"
#include "ui/gbk.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace batch_test {

inline constexpr QSize canvasSize{408, 112};

struct Message {
    QString text;
    int style = 0;
    bool operator==(const Message&) const = default;
};

inline QString describe(const Message& message)
{
    return QStringLiteral("\"%1\" style %2").arg(message.text).arg(message.style);
}

// One claim made through registerKey.
struct Claim {
    QWidget* owner = nullptr;
    FeedbackLabel* target = nullptr;
    int modifierCode = 0;
    int keyCode = 0;
    int id = 0;
};

// Stands in for the dialog, the message box, the shell and the hot key
// service while it lives; puts the real ones back afterwards.
class FakeDesktop {
public:
    FakeDesktop() : saved_(batchWindowServices())
    {
        BatchWindowServices& services = batchWindowServices();
        services.chooseFile = [this](QWidget*, const QString& initialFile) -> std::optional<QString> {
            initialFiles.append(initialFile);
            if (answers.empty()) return std::nullopt;
            const bool confirmed = answers.front().has_value();
            const QString path = answers.front().value_or(QString());
            answers.pop_front();
            if (!confirmed) return std::nullopt;
            return path;
        };
        services.showMessage = [this](const QString& text, int style) {
            messages.push_back({text, style});
            // The box is "open" while this runs; its loop may dispatch
            // further presses.
            ++openBoxes;
            if (whileBoxOpen) whileBoxOpen(messages.back());
            --openBoxes;
        };
        services.openFile = [this](const QString& path) { opened.append(path); };
        services.registerKey = [this](QWidget* owner, FeedbackLabel* target, int modifierCode, int keyCode) {
            // Like the system: a key that is still claimed is refused, and
            // so is one that another program holds.
            for (const auto& [id, key] : claimed) {
                if (key == keyCode) {
                    claims.push_back({owner, target, modifierCode, keyCode, 0});
                    log.append(QStringLiteral("claim %1 refused").arg(keyCode));
                    return 0;
                }
            }
            if (heldElsewhere.count(keyCode)) {
                claims.push_back({owner, target, modifierCode, keyCode, 0});
                log.append(QStringLiteral("claim %1 refused").arg(keyCode));
                return 0;
            }
            const int id = nextId++;
            claimed[id] = keyCode;
            claims.push_back({owner, target, modifierCode, keyCode, id});
            log.append(QStringLiteral("claim %1 -> %2").arg(keyCode).arg(id));
            return id;
        };
        services.releaseKey = [this](int id) {
            if (id == 0) return;  // 0 never names a claim
            claimed.erase(id);
            log.append(QStringLiteral("release %1").arg(id));
        };
        services.onKeyRefused = [this](std::function<void(int)> handler) { refusalHandler = std::move(handler); };
        services.seesScans = [this] { return keysSeen; };
        services.onScan = [this](std::function<void(const QString&)> handler) { scanHandler = std::move(handler); };
    }
    ~FakeDesktop() { batchWindowServices() = saved_; }
    FakeDesktop(const FakeDesktop&) = delete;
    FakeDesktop& operator=(const FakeDesktop&) = delete;

    // The services as they were before the fakes went in.
    const BatchWindowServices& real() const { return saved_; }

    std::deque<std::optional<QString>> answers;  // the dialog's next answers
    QStringList initialFiles;                    // what each opening started with
    std::vector<Message> messages;
    std::function<void(const Message&)> whileBoxOpen;
    int openBoxes = 0;
    QStringList opened;
    std::vector<Claim> claims;
    std::map<int, int> claimed;  // id -> key code, claims not yet released
    QStringList log;             // claims and releases in order
    int nextId = 101;
    std::set<int> heldElsewhere;                      // key codes other programs hold
    std::function<void(int id)> refusalHandler;       // as the window set it
    bool keysSeen = false;                            // whether scans can be told
    std::function<void(const QString&)> scanHandler;  // as the window set it

private:
    BatchWindowServices saved_;
};

// Files in a temporary folder, written byte for byte.
class Files {
public:
    QString path(const QString& name) const { return dir_.filePath(name); }

    QString write(const QString& name, const std::string& bytes) const
    {
        QFile file(path(name));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return {};
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
        return path(name);
    }

private:
    QTemporaryDir dir_;
};

// What a fresh 408 x 112 canvas shows after clear() and the given drawing.
inline QImage referenceCanvas(const std::function<void(Canvas&)>& draw)
{
    Canvas canvas;
    canvas.resize(canvasSize);
    canvas.clear();
    draw(canvas);
    return canvas.image();
}

inline QImage blankCanvas()
{
    return referenceCanvas([](Canvas&) {});
}

// The symbol of a text in code set A where the batch window places it.
inline QImage barsCanvas(const Text& text)
{
    return symbol_placement::expectedSymbol(symbol_placement::batchWindow, text, codeSetA);
}

inline QImage refusalCanvas(const char* message)
{
    return referenceCanvas([&](Canvas& canvas) { canvas.writeLine(Text(message)); });
}

// The text of the Code 128 symbol on a batch canvas image, or nullopt when
// none decodes.
inline std::optional<std::string> decodeBarcode(const QImage& image)
{
    return image_checks::scanCode128(image, qRgb(255, 255, 255), 24);
}

inline bool sameImage(const QImage& a, const QImage& b)
{
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

}  // namespace batch_test
