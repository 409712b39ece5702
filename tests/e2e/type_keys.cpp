// type_keys WINDOW MASTER GAP_MS [TEXT]: types TEXT (capitals with Shift,
// '\n' as Return) on the XTEST keyboard of the master keyboard MASTER
// ("Virtual core", or one added when missing, "Barcode Scanner"), GAP_MS
// from one character to the next, with the focus of every master keyboard
// on WINDOW first; ends once the server has taken in every press. Without
// TEXT it only adds the keyboard and gives the focus.

#include "hotkey_xinput.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: type_keys WINDOW MASTER GAP_MS [TEXT]\n");
        return 2;
    }
    const unsigned long window = std::strtoul(argv[1], nullptr, 0);
    const std::string master = argv[2];
    const std::chrono::milliseconds gap(std::atoi(argv[3]));
    // "\n" as the shell passes it: Return.
    std::string text;
    for (const char* c = argc > 4 ? argv[4] : ""; *c; ++c) {
        if (c[0] == '\\' && c[1] == 'n') {
            text += '\n';
            ++c;
        } else {
            text += *c;
        }
    }

    XInputDriver driver;
    if (!driver.ready()) {
        std::fprintf(stderr, "type_keys: no X server with X Input 2 and XTEST\n");
        return 1;
    }
    if (master != "Virtual core" && !driver.addMaster(master)) {
        std::fprintf(stderr, "type_keys: could not add the keyboard %s\n", master.c_str());
        return 1;
    }
    const int device = driver.xtestKeyboard(master);
    if (device == 0 || !driver.focusAll(window)) {
        std::fprintf(stderr, "type_keys: no keyboard %s, or no focus for window %lu\n", master.c_str(), window);
        return 1;
    }
    if (!driver.type(device, text, gap)) {
        std::fprintf(stderr, "type_keys: cannot type the text\n");
        return 1;
    }
    int presses = 0;
    for (const char c : text) presses += std::isupper(static_cast<unsigned char>(c)) ? 2 : 1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (driver.rawPresses() < presses && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return driver.rawPresses() >= presses ? 0 : 1;
}
