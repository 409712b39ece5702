#pragma once

#include <functional>
#include <vector>

// The window the system claims a key for: a QWindow* on Linux, an HWND on
// Windows. The registry only passes it on, so it names no toolkit.
using HotKeyOwner = void*;

// One claim as the registry hands it to the window system.
struct HotKeyClaim {
    int id;
    HotKeyOwner owner;
    int modifierCode;
    int keyCode;
};

// The two calls through which the hot key bookkeeping reaches the window
// system. claim answers false when the system refuses the key; it learns
// the id the claim gets when granted, for a system that numbers its claims
// itself (Windows).
struct HotKeySystem {
    std::function<bool(const HotKeyClaim& claim)> claim;
    std::function<void(const HotKeyClaim& claim)> release;
};

// How a registry numbers its ids: they go on after lastId, so a registry
// that takes over from another one of the same process issues none of its
// ids again. With a highestId the ids run round 1 to highestId, skipping
// those a claim still holds (Windows gives a program the ids 1 to 0xBFFF);
// without one (0) they only grow.
struct HotKeyIds {
    int lastId = 0;
    int highestId = 0;
};

// The id after previous: the next of 1 to highestId, round, that is not in
// held (any int above previous when highestId is 0), or 0 when every id is
// held.
int nextHotKeyId(int previous, int highestId, const std::vector<int>& held);

// The bookkeeping of the hot key facility, apart from any window system: the
// numbering of ids, the refusal of a key this program already holds, and
// which claim a press belongs to.
class HotKeyRegistry {
public:
    explicit HotKeyRegistry(HotKeySystem system, HotKeyIds ids = {});

    // The latest id issued.
    int lastId() const { return ids_.lastId; }

    // A new id (nextHotKeyId after the latest one, in the order of granted
    // claims), or 0 when this program already holds the key with these
    // modifiers, no id is free, or the system refuses the key. A refusal
    // issues no id. ownerWindow goes to the system's claim as it is.
    int add(int modifierCode, int keyCode, HotKeyOwner ownerWindow = nullptr);

    // Releases the claim of that id; unknown ids and 0 are ignored.
    void remove(int id);

    // The id of the claim holding the key with these modifiers, 0 if none.
    int find(int modifierCode, int keyCode) const;

    // The ids of the claims held now, oldest first.
    std::vector<int> heldIds() const;

    // Forgets the claim holding the key with these modifiers without
    // releasing it, for a key the system has taken back; returns its id, 0
    // if none held the key.
    int drop(int modifierCode, int keyCode);

    // Forgets every claim without releasing it, for when the connection to
    // the window system has gone and taken its claims along. The numbering
    // goes on after the latest id issued.
    void forgetAll();

private:
    HotKeySystem system_;
    std::vector<HotKeyClaim> claims_;
    HotKeyIds ids_;
};
