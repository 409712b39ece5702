#pragma once

#include "hotkeys/backend.h"

#include <memory>

// The backends that a Linux build carries side by side (chain_linux.cpp
// strings them together).
namespace hotkeys {

// Global shortcuts of the desktop portal, for Wayland sessions; null
// without a session bus.
std::unique_ptr<Backend> openPortalBackend();

// Key grabs on the X server that Qt talks to; null without an X11
// connection or without X Input 2.2 on the server.
std::unique_ptr<Backend> openX11Backend();

}  // namespace hotkeys
