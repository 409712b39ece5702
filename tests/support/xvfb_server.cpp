#include "tests/support/xvfb_server.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Three tries of the launcher, each of up to 15 s.
constexpr int startTimeoutMs = 45000;

}  // namespace

XvfbServer::XvfbServer(const char* screen)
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
        // The launcher, and with it the server, ends with this process.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(pipeFds[0]);
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[1]);
        // Xvfb's keymap compiler is chatty on stderr.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execlp("bash", "bash", QUOBIX_XVFB_SCRIPT, screen, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);

    // The launcher prints the display and a line feed once the server
    // answers.
    std::string display;
    pollfd ready{pipeFds[0], POLLIN, 0};
    while (poll(&ready, 1, startTimeoutMs) > 0) {
        char c;
        const ssize_t got = read(pipeFds[0], &c, 1);
        if (got <= 0 || c == '\n') break;
        display += c;
    }
    close(pipeFds[0]);
    if (display.empty()) return;

    display_ = display;
    setenv("DISPLAY", display_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

XvfbServer::~XvfbServer()
{
    if (pid_ <= 0) return;
    // The launcher stops its server on TERM before it ends.
    kill(pid_, SIGTERM);
    for (int i = 0; i < 500; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) != 0) return;
        usleep(10000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}
