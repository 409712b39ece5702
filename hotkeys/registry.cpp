#include "hotkeys/registry.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

int nextHotKeyId(int previous, int highestId, const std::vector<int>& held)
{
    const int bound = highestId > 0 ? highestId : std::numeric_limits<int>::max();
    std::vector<int> taken = held;
    std::sort(taken.begin(), taken.end());
    // Every id tried in vain is a held one, so at most one more than held
    // are tried.
    const std::size_t tries = std::min(static_cast<std::size_t>(bound), taken.size() + 1);
    int id = previous;
    for (std::size_t tried = 0; tried < tries; ++tried) {
        id = id >= bound || id < 0 ? 1 : id + 1;
        if (!std::binary_search(taken.begin(), taken.end(), id)) return id;
    }
    return 0;
}

HotKeyRegistry::HotKeyRegistry(HotKeySystem system, HotKeyIds ids) : system_(std::move(system)), ids_(ids) {}

int HotKeyRegistry::add(int modifierCode, int keyCode, HotKeyOwner ownerWindow)
{
    // The window system would let a client claim its own key again (X11
    // simply replaces the grab), but a second registration must be refused.
    if (find(modifierCode, keyCode) != 0) return 0;
    const int id = nextHotKeyId(ids_.lastId, ids_.highestId, heldIds());
    if (id == 0) return 0;
    const HotKeyClaim claim{id, ownerWindow, modifierCode, keyCode};
    if (!system_.claim(claim)) return 0;
    claims_.push_back(claim);
    ids_.lastId = id;
    return id;
}

void HotKeyRegistry::remove(int id)
{
    const auto claim =
        std::find_if(claims_.begin(), claims_.end(), [id](const HotKeyClaim& held) { return held.id == id; });
    if (claim == claims_.end()) return;
    const HotKeyClaim released = *claim;
    claims_.erase(claim);
    system_.release(released);
}

int HotKeyRegistry::find(int modifierCode, int keyCode) const
{
    for (const HotKeyClaim& claim : claims_)
        if (claim.modifierCode == modifierCode && claim.keyCode == keyCode) return claim.id;
    return 0;
}

std::vector<int> HotKeyRegistry::heldIds() const
{
    std::vector<int> ids;
    for (const HotKeyClaim& claim : claims_) ids.push_back(claim.id);
    return ids;
}

int HotKeyRegistry::drop(int modifierCode, int keyCode)
{
    const auto claim = std::find_if(claims_.begin(), claims_.end(), [&](const HotKeyClaim& held) {
        return held.modifierCode == modifierCode && held.keyCode == keyCode;
    });
    if (claim == claims_.end()) return 0;
    const int id = claim->id;
    claims_.erase(claim);
    return id;
}

void HotKeyRegistry::forgetAll() { claims_.clear(); }
