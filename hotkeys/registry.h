#pragma once

#include <functional>
#include <vector>

class QWindow;  // only passed on, never looked into

// The two calls through which the hot key bookkeeping reaches the window
// system. claim answers false when the system refuses the key.
struct HotKeySystem {
    std::function<bool(QWindow* ownerWindow, int modifierCode, int keyCode)> claim;
    std::function<void(int modifierCode, int keyCode)> release;
};

// The bookkeeping of the hot key facility, apart from any window system: the
// numbering of ids, the refusal of a key this program already holds, and
// which claim a press belongs to.
class HotKeyRegistry {
public:
    // Ids go on from lastId: a registry that takes over from another one
    // of the same process issues none of its ids again.
    explicit HotKeyRegistry(HotKeySystem system, int lastId = 0);

    // The latest id issued.
    int lastId() const { return lastId_; }

    // A new id (1, 2, 3, ... in the order of granted claims, never reused),
    // or 0 when this program already holds the key with these modifiers or
    // the system refuses it. A refusal issues no id. ownerWindow goes to the
    // system's claim as it is.
    int add(int modifierCode, int keyCode, QWindow* ownerWindow = nullptr);

    // Releases the claim of that id; unknown ids and 0 are ignored.
    void remove(int id);

    // The id of the claim holding the key with these modifiers, 0 if none.
    int find(int modifierCode, int keyCode) const;

    // Forgets the claim holding the key with these modifiers without
    // releasing it, for a key the system has taken back; returns its id, 0
    // if none held the key.
    int drop(int modifierCode, int keyCode);

    // Forgets every claim without releasing it, for when the connection to
    // the window system has gone and taken its claims along. Ids already
    // issued are still never issued again.
    void forgetAll();

private:
    struct Claim {
        int id;
        int modifierCode;
        int keyCode;
    };

    HotKeySystem system_;
    std::vector<Claim> claims_;
    int lastId_ = 0;
};
