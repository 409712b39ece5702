#pragma once

// X Input 2 drivers for the hot key tests and benchmarks, each on an Xlib
// connection of its own: more master keyboards than the core one, keys
// typed on a chosen device through XTEST, and a window of another client
// that records what it is typed.

#include <chrono>
#include <string>
#include <vector>

struct _XDisplay;
using XDisplay = _XDisplay;

// Keyboards and keys of the X server named by DISPLAY.
class XInputDriver {
public:
    XInputDriver();
    ~XInputDriver();
    XInputDriver(const XInputDriver&) = delete;
    XInputDriver& operator=(const XInputDriver&) = delete;

    // False when there is no X server or it lacks X Input 2.2 or XTEST.
    bool ready() const { return display_ != nullptr; }

    // Adds a master pointer and keyboard pair called name (its keyboard
    // types through "<name> XTEST keyboard"); true once the server lists it.
    // The server drops added masters when its last client goes, unless it
    // runs with -noreset.
    bool addMaster(const std::string& name);

    // The id of the device with exactly this name, 0 when there is none.
    int deviceId(const std::string& name);

    // The XTEST keyboard that types for a master: "Virtual core" for the
    // core keyboard, or the name given to addMaster.
    int xtestKeyboard(const std::string& master) { return deviceId(master + " XTEST keyboard"); }

    // Presses or releases the key of keysym (X's name of it, "space",
    // "BackSpace", "a") on an XTEST keyboard, and sends the request at once.
    bool key(int device, const std::string& keysym, bool down);

    // Types text on an XTEST keyboard, each character a press and release,
    // upper case with Shift, '\n' as Return and '\b' as BackSpace, with gap
    // between one character's press and the next one's.
    bool type(int device, const std::string& text, std::chrono::milliseconds gap);

    // Gives the focus of every master keyboard to window.
    bool focusAll(unsigned long window);

    // Key presses the server has taken in from every keyboard since this
    // driver started, as X Input 2 raw events report them (a grab hides
    // none of them; the auto-repeats of a held key are not among them).
    int rawPresses();

    // Waits until the server has let through a release of a key on the
    // keyboard source, one not waited for before, at most timeout. A client
    // holding the key's master keyboard frozen (a grab in sync mode) holds
    // the release back until it lets the keyboard go on, so once it is
    // through every press before it on that master has been answered.
    bool awaitRelease(int source, std::chrono::milliseconds timeout);

private:
    void readRawEvents();

    XDisplay* display_ = nullptr;
    int opcode_ = 0;
    int rawPresses_ = 0;
    std::vector<std::pair<int, int>> releases_;  // source, releases not yet waited for
};

// Presses of one key on the X server named by DISPLAY, each auto-repeat of
// the key held among them, as the keyboard devices themselves (the slaves,
// XTEST ones included) report them, on an Xlib connection of its own. A
// grab of the key on a master keyboard hides none of them. Counts the
// keyboards there are when it starts.
class KeyPressCounter {
public:
    // keysym as X names it ("space").
    explicit KeyPressCounter(const std::string& keysym);
    ~KeyPressCounter();
    KeyPressCounter(const KeyPressCounter&) = delete;
    KeyPressCounter& operator=(const KeyPressCounter&) = delete;

    // False when there is no X server, it lacks X Input 2.2, or the key is
    // not on the keyboard.
    bool ready() const { return display_ != nullptr; }

    // Presses of the key the server has made since this counter started,
    // its auto-repeats among them.
    int presses();
    // Those of them the server made by auto-repeat.
    int repeats();

private:
    void read();

    XDisplay* display_ = nullptr;
    int opcode_ = 0;
    int keycode_ = 0;
    int presses_ = 0;
    int repeats_ = 0;
};

// A plain X window of a client of its own that records the characters it is
// typed, each with the moment it arrived.
class RecordingWindow {
public:
    RecordingWindow();
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    // The window once it is on the screen, 0 when it could not be shown.
    unsigned long window() const { return window_; }

    // Reads what has arrived until the text received so far ends with
    // expected or timeout has passed; returns the whole text received
    // ('\n' for Return, '\b' for BackSpace).
    std::string waitFor(const std::string& expected, std::chrono::milliseconds timeout);

    // When the last character arrived.
    std::chrono::steady_clock::time_point lastArrival() const { return lastArrival_; }

    // Forgets what has been received.
    void clear() { received_.clear(); }

private:
    void readEvents();

    XDisplay* display_ = nullptr;
    unsigned long window_ = 0;
    std::string received_;
    std::chrono::steady_clock::time_point lastArrival_;
};
