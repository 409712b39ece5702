#pragma once

// The X11 backend's own connection to the X server and the thread that
// serves it: the thread waits on the connection and on a wake pipe, runs
// the work the user-interface thread hands it, and hands every event of
// the connection on, so the keyboard never waits for the user-interface
// thread. Private to the X11 backend.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Xlib's own names, declared here so that its macros (None, KeyPress,
// ...) reach no file that includes this one before Qt.
typedef struct _XDisplay Display;
typedef union _XEvent XEvent;

namespace hotkeys {

class X11Connection {
public:
    // Takes display over.
    explicit X11Connection(Display* display);
    // Ends the thread, then closes the display; the server drops what the
    // connection held (its grabs) with it.
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    Display* display() const { return display_; }

    // Starts the thread: from now on it runs the work handed to call() and
    // hands every event of the display to handle, in the order they come.
    // Before each wait it calls idle, if given, which returns how long the
    // thread may wait before idle is due again (milliseconds, -1 for as long
    // as nothing comes).
    void start(std::function<void(XEvent& event)> handle, std::function<int()> idle = {});

    // Runs work on the thread and waits for it to end.
    void call(const std::function<void()>& work);

private:
    void wake();
    void run();

    Display* display_;
    int wakeFds_[2] = {-1, -1};
    std::function<void(XEvent&)> handle_;
    std::function<int()> idle_;

    std::mutex mutex_;
    std::condition_variable done_;
    std::deque<std::function<void()>> work_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace hotkeys
