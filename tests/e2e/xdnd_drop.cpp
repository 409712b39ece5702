// xdnd_drop WINDOW FILE: drops FILE on the middle of the X window WINDOW as
// a file manager does, through the XDND protocol (version 5): XdndEnter
// with text/uri-list, XdndPosition until the window answers XdndStatus,
// XdndDrop, the file's URI handed over when the window asks for the
// XdndSelection, and XdndFinished. Exits 0 when the window accepted the
// drop and finished it, 1 when it refused it, 2 on a timeout or an error.

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <sys/select.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr long xdndVersion = 5;

Display* display = nullptr;
Window source = 0;
Window target = 0;

Atom atom(const char* name) { return XInternAtom(display, name, False); }

void sendToTarget(const char* type, long l1, long l2, long l3, long l4)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = display;
    event.xclient.window = target;
    event.xclient.message_type = atom(type);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

// The next event within `seconds`, false on a timeout.
bool nextEvent(XEvent& event, double seconds)
{
    while (!XPending(display)) {
        const int fd = ConnectionNumber(display);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        timeval wait{static_cast<long>(seconds), static_cast<long>((seconds - static_cast<long>(seconds)) * 1e6)};
        if (select(fd + 1, &fds, nullptr, nullptr, &wait) <= 0) return false;
    }
    XNextEvent(display, &event);
    return true;
}

// A timestamp of the server's: a property change on the source window.
Time serverTime()
{
    XSelectInput(display, source, PropertyChangeMask);
    const unsigned char nothing = 0;
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, &nothing, 0);
    XEvent event;
    while (nextEvent(event, 5)) {
        if (event.type == PropertyNotify && event.xproperty.window == source) return event.xproperty.time;
    }
    return CurrentTime;
}

// Hands the URI list to a window that asks for the selection.
void answerRequest(const XSelectionRequestEvent& request, const std::string& uris)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    const Atom property = request.property != None ? request.property : request.target;
    if (request.target == atom("text/uri-list") || request.target == atom("UTF8_STRING") ||
        request.target == XA_STRING) {
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(uris.data()), static_cast<int>(uris.size()));
        reply.xselection.property = property;
    } else if (request.target == atom("TARGETS")) {
        const Atom targets[] = {atom("text/uri-list"), atom("TARGETS")};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 2);
        reply.xselection.property = property;
    }
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// "file://" and the path, its bytes outside the unreserved ones escaped.
std::string fileUri(const char* path)
{
    std::string uri = "file://";
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(path); *c; ++c) {
        if (std::isalnum(*c) || std::strchr("/-._~", *c)) {
            uri += static_cast<char>(*c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", *c);
            uri += escaped;
        }
    }
    return uri + "\r\n";
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xdnd_drop WINDOW FILE\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "xdnd_drop: no display\n");
        return 2;
    }
    target = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const std::string uris = fileUri(argv[2]);
    const Window root = DefaultRootWindow(display);
    source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);

    // The middle of the target, on the root window.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, target, &attributes)) return 2;
    int x = 0;
    int y = 0;
    Window child;
    XTranslateCoordinates(display, target, root, attributes.width / 2, attributes.height / 2, &x, &y, &child);

    const Time time = serverTime();
    XSetSelectionOwner(display, atom("XdndSelection"), source, time);
    if (XGetSelectionOwner(display, atom("XdndSelection")) != source) return 2;

    sendToTarget("XdndEnter", xdndVersion << 24, static_cast<long>(atom("text/uri-list")), None, None);
    sendToTarget("XdndPosition", 0, (static_cast<long>(x) << 16) | y, static_cast<long>(time),
                 static_cast<long>(atom("XdndActionCopy")));

    bool accepted = false;
    bool dropped = false;
    XEvent event;
    while (nextEvent(event, 10)) {
        if (event.type == SelectionRequest) {
            answerRequest(event.xselectionrequest, uris);
            continue;
        }
        if (event.type != ClientMessage || event.xclient.window != source) continue;
        const Atom type = event.xclient.message_type;
        if (type == atom("XdndStatus") && !dropped) {
            accepted = (event.xclient.data.l[1] & 1) != 0;
            if (!accepted) {
                sendToTarget("XdndLeave", 0, 0, 0, 0);
                std::fprintf(stderr, "xdnd_drop: the window refused the drop\n");
                return 1;
            }
            dropped = true;
            sendToTarget("XdndDrop", 0, static_cast<long>(time), 0, 0);
        } else if (type == atom("XdndFinished")) {
            const bool done = (event.xclient.data.l[1] & 1) != 0;
            XCloseDisplay(display);
            return done ? 0 : 1;
        }
    }
    std::fprintf(stderr, "xdnd_drop: no answer from the window (%s)\n", dropped ? "after the drop" : "to the position");
    return 2;
}
