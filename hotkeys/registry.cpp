#include "hotkeys/registry.h"

#include <algorithm>
#include <utility>

HotKeyRegistry::HotKeyRegistry(HotKeySystem system, int lastId) : system_(std::move(system)), lastId_(lastId) {}

int HotKeyRegistry::add(int modifierCode, int keyCode, QWindow* ownerWindow)
{
    // The window system would let a client claim its own key again (X11
    // simply replaces the grab), but a second registration must be refused.
    if (find(modifierCode, keyCode) != 0) return 0;
    if (!system_.claim(ownerWindow, modifierCode, keyCode)) return 0;
    claims_.push_back({++lastId_, modifierCode, keyCode});
    return lastId_;
}

void HotKeyRegistry::remove(int id)
{
    const auto claim = std::find_if(claims_.begin(), claims_.end(), [id](const Claim& c) { return c.id == id; });
    if (claim == claims_.end()) return;
    const Claim released = *claim;
    claims_.erase(claim);
    system_.release(released.modifierCode, released.keyCode);
}

int HotKeyRegistry::find(int modifierCode, int keyCode) const
{
    for (const Claim& claim : claims_)
        if (claim.modifierCode == modifierCode && claim.keyCode == keyCode) return claim.id;
    return 0;
}

int HotKeyRegistry::drop(int modifierCode, int keyCode)
{
    const auto claim = std::find_if(claims_.begin(), claims_.end(), [&](const Claim& c) {
        return c.modifierCode == modifierCode && c.keyCode == keyCode;
    });
    if (claim == claims_.end()) return 0;
    const int id = claim->id;
    claims_.erase(claim);
    return id;
}

void HotKeyRegistry::forgetAll() { claims_.clear(); }
