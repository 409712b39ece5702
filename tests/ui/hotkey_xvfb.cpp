/*
 * Starts a private Xvfb server in a child process and points this process's environment at it. The
 * constructor forks, the child runs Xvfb with -displayfd writing to a pipe, and the parent reads
 * the display number from that pipe. Only when a number arrives does it set DISPLAY, drop
 * WAYLAND_DISPLAY and force Qt's xcb platform, which a QApplication made afterwards picks up. The
 * destructor sends SIGTERM, waits about two seconds, then sends SIGKILL.
 */
#include "hotkey_xvfb.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 10000;

}  // namespace

XvfbServer::XvfbServer()
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return;
    }
    if (pid_ == 0) {
        // The server is killed if the test process dies first.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipeFds[0]);
        // Xvfb's keymap compiler is chatty on stderr.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        const std::string fd = std::to_string(pipeFds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", "800x600x24",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent closes its write end, so read returns end of file if Xvfb exits without writing.
    close(pipeFds[1]);

    // Xvfb writes its display number and a line feed once it accepts clients.
    std::string number;
    pollfd ready{pipeFds[0], POLLIN, 0};
    // Each byte may wait up to 10 seconds, and a timeout or end of file leaves the number short or
    // empty.
    while (poll(&ready, 1, startTimeoutMs) > 0) {
        char c;
        const ssize_t got = read(pipeFds[0], &c, 1);
        if (got <= 0 || c == '\n') break;
        number += c;
    }
    close(pipeFds[0]);
    if (number.empty()) return;

    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

XvfbServer::~XvfbServer()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // 200 checks 10 ms apart, about two seconds, before SIGKILL.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) != 0) return;
        usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}
