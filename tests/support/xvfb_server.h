#pragma once

#include <string>
#include <sys/types.h>

// An Xvfb server of the test's own, started by xvfb.sh (the launcher the
// shell tests use too) on a display number the server picks itself, so that
// tests running side by side never share one. It is started before the
// QApplication, which then connects to it, and stopped after. The server
// dies with the test process, also when the test crashes. It runs with
// -noreset, so masters added to it outlive the clients that come and go.
class XvfbServer {
public:
    // SCREEN as Xvfb takes it: width x height x depth.
    explicit XvfbServer(const char* screen = "800x600x24");
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once running, empty when the server could not be started.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
