#include "hotkeys/x11_connection.h"

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <utility>

namespace hotkeys {

X11Connection::X11Connection(Display* display) : display_(display)
{
    // Close-on-exec: programs the user starts from here inherit none of it.
    if (pipe2(wakeFds_, O_CLOEXEC) != 0) wakeFds_[0] = wakeFds_[1] = -1;
}

X11Connection::~X11Connection()
{
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake();
        thread_.join();
    }
    XCloseDisplay(display_);
    for (const int fd : wakeFds_)
        if (fd >= 0) close(fd);
}

void X11Connection::start(std::function<void(XEvent& event)> handle, std::function<int()> idle)
{
    handle_ = std::move(handle);
    idle_ = std::move(idle);
    thread_ = std::thread([this] { run(); });
}

void X11Connection::wake()
{
    const char byte = 0;
    if (wakeFds_[1] >= 0) static_cast<void>(write(wakeFds_[1], &byte, 1));
}

void X11Connection::call(const std::function<void()>& work)
{
    bool finished = false;
    std::unique_lock lock(mutex_);
    work_.push_back([&] {
        work();
        const std::lock_guard doneLock(mutex_);
        finished = true;
        done_.notify_all();
    });
    lock.unlock();
    wake();
    lock.lock();
    done_.wait(lock, [&] { return finished; });
}

void X11Connection::run()
{
    const auto handlePending = [this] {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            handle_(event);
        }
    };
    for (;;) {
        std::deque<std::function<void()>> work;
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) return;
            work.swap(work_);
        }
        // What the server sent before the work was handed over is handled
        // before it: a key pressed before scans were watched is no part of
        // a scan.
        if (!work.empty()) handlePending();
        for (const auto& item : work) item();
        // Requests of the work may have read events into Xlib's queue, so
        // the queue is emptied before waiting on the socket.
        handlePending();
        // Without a pipe to wake it, the thread looks for work now and then.
        int timeout = wakeFds_[0] >= 0 ? -1 : 10;
        const int due = idle_ ? idle_() : -1;
        if (due >= 0 && (timeout < 0 || due < timeout)) timeout = due;
        pollfd ready[2] = {{ConnectionNumber(display_), POLLIN, 0}, {wakeFds_[0], POLLIN, 0}};
        if (poll(ready, 2, timeout) < 0) continue;
        if (ready[1].revents & POLLIN) {
            char bytes[64];
            static_cast<void>(read(wakeFds_[0], bytes, sizeof bytes));
        }
    }
}

}  // namespace hotkeys
