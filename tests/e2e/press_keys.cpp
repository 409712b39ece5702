// press_keys KEYBOARDS GAP_MS KEY...: presses and releases each KEY (an X
// keysym name: space, BackSpace) in order, GAP_MS apart, taking turns among
// KEYBOARDS master keyboards of their own ("Operator 1", ...; added when
// missing). Each keyboard then presses only every KEYBOARDS * GAP_MS ms, a
// hand's pace, so every press is an operator's press for the hot keys while
// the presses together come much faster than one hand could.
//
// The keys arrive in the order given. A program that grabs a key holds the
// keyboard that pressed it still until it has answered, and the other
// keyboards would meanwhile go on: so a keyboard's key is released, and its
// release seen through, before the next keyboard presses. A keyboard held
// still for 10 s fails it.

#include "hotkey_xinput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: press_keys KEYBOARDS GAP_MS KEY...\n");
        return 2;
    }
    const int keyboards = std::atoi(argv[1]);
    const std::chrono::milliseconds gap(std::atoi(argv[2]));
    XInputDriver driver;
    if (!driver.ready() || keyboards < 1) {
        std::fprintf(stderr, "press_keys: no X server with X Input 2 and XTEST, or no keyboards asked for\n");
        return 1;
    }
    std::vector<int> devices;
    for (int i = 1; i <= keyboards; ++i) {
        const std::string name = "Operator " + std::to_string(i);
        if (!driver.addMaster(name)) {
            std::fprintf(stderr, "press_keys: could not add the keyboard %s\n", name.c_str());
            return 1;
        }
        devices.push_back(driver.xtestKeyboard(name));
    }
    for (int k = 3; k < argc; ++k) {
        if (k > 3) std::this_thread::sleep_for(gap);
        const int device = devices[static_cast<std::size_t>(k - 3) % devices.size()];
        if (!driver.key(device, argv[k], true) || !driver.key(device, argv[k], false)) {
            std::fprintf(stderr, "press_keys: cannot press %s\n", argv[k]);
            return 1;
        }
        if (!driver.awaitRelease(device, std::chrono::seconds(10))) {
            std::fprintf(stderr, "press_keys: the keyboard that pressed key %d (%s) was held still for 10 s\n", k - 2, argv[k]);
            return 1;
        }
    }
    // Every press has reached the server before the program ends.
    driver.rawPresses();
    return 0;
}
