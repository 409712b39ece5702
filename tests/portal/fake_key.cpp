// Presses keys on a KWin compositor as if on its keyboard, through KWin's
// fake input protocol (org_kde_kwin_fake_input, version 4 for keys).
// Usage: fake_key CODE...   CODE is a Linux input key code (57 Space,
// 14 Backspace, 30 A); each is pressed and released in turn.
// Exit status 2 when the compositor offers no fake keyboard.

#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

org_kde_kwin_fake_input* fakeInput = nullptr;
std::uint32_t fakeInputVersion = 0;

void announced(void*, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0) return;
    fakeInputVersion = version < 4 ? version : 4;
    fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fakeInputVersion));
}

void removed(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener registryListener{announced, removed};

}  // namespace

int main(int argc, char** argv)
{
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "fake_key: no Wayland display\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, nullptr);
    wl_display_roundtrip(display);
    if (!fakeInput || fakeInputVersion < 4) {
        std::fprintf(stderr, "fake_key: the compositor has no fake keyboard (version %u)\n", fakeInputVersion);
        return 2;
    }
    org_kde_kwin_fake_input_authenticate(fakeInput, "quobix tests", "presses test keys");
    wl_display_roundtrip(display);
    for (int i = 1; i < argc; ++i) {
        const auto code = static_cast<std::uint32_t>(std::atoi(argv[i]));
        for (const std::uint32_t state : {1u, 0u}) {
            org_kde_kwin_fake_input_keyboard_key(fakeInput, code, state);
            wl_display_roundtrip(display);
            // Key down and key up as a hand would, not in the same instant.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
