#pragma once

#include <QFlags>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QWindow;

// System-wide hot keys: a key claimed here is the program's wherever the
// keyboard focus is, and each of its presses is reported as pressed(id).
//
// The keys are claimed through a chain of backends, tried in turn until one
// claims the key; one backend holds a key at a time. In a Wayland session
// the chain is the desktop portal's global shortcuts, then key grabs on the
// program's X display (XWayland, so only while an X11 window has the
// focus); in an X11 session the key grabs. The chain is chosen once, at the
// first call of instance(); QUOBIX_HOTKEY_BACKENDS ("portal,x11", "x11",
// "none") overrides the choice. The logging category quobix.hotkeys tells
// which backends were chosen and which claimed or refused each key.
namespace hotkeys {

// The modifier keys that must be held with a key. The values are those of
// the modifier codes of the reference platform's hot key service.
enum class Modifier { alt = 1, control = 2, shift = 4, logo = 8 };
Q_DECLARE_FLAGS(Modifiers, Modifier)
Q_DECLARE_OPERATORS_FOR_FLAGS(Modifiers)

class Backend;

class HotKeys : public QObject {
    Q_OBJECT

public:
    // The facility of the running application, made with its chain of
    // backends at the first call and kept until the application goes; null
    // without an application object.
    static HotKeys* instance();

    // A facility over these backends, tried in this order (backend.h).
    explicit HotKeys(std::vector<std::unique_ptr<Backend>> chain, QObject* parent = nullptr);
    ~HotKeys() override;

    // Whether any backend can claim keys here at all.
    bool supported() const;
    // The names of the backends in the chain, in order ("portal", "x11").
    QStringList backendNames() const;
    // The name of the backend that holds the key of id now; empty for an
    // unknown id and while the backend asked has not answered yet.
    QString holderOf(int id) const;

    // Claims key (a virtual-key code: 32 Space, 8 Backspace, 9 Tab, 13
    // Enter, 27 Escape, 33-40 the page, end, home and arrow keys, 45 Insert,
    // 46 Delete, '0'-'9', 'A'-'Z', 112-135 F1-F24) with modifiers for owner
    // (may be null). Returns a new id, never 0 and never issued before in
    // this process, or 0 when this program holds the key already or every
    // backend refuses it. A backend that answers later may still refuse it:
    // the next backends are asked then, and lost(id) is emitted only when
    // none of them claims it.
    int claim(QWindow* owner, Modifiers modifiers, int key);

    // Gives the key of that id back; unknown ids and 0 are ignored.
    void release(int id);

    // Whether scans can be told here: a backend sees every key press of the
    // desktop, keyboard by keyboard (X11 with X Input 2.2). In a Wayland
    // session no program sees the keys of another.
    bool seesKeys() const;
    // Reports scans from now on (scanned), or no longer. Until then, and
    // after, no key of another program is held.
    void watchScans(bool watch);

signals:
    // A press of the key of id, emitted by the user-interface thread's event
    // loop (never inside claim or release), once per press.
    void pressed(int id);
    // No backend holds the key of id any more: it raises nothing and can be
    // claimed again.
    void lost(int id);
    // A scan (burst.h) typed into whatever program has the focus, while
    // scans are watched; emitted by the event loop. The text is the
    // receiver's to compare and drop.
    void scanned(const QString& text);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace hotkeys
