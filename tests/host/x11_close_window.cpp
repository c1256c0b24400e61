// Asks an X11 window to close the way a window manager does when its close button is pressed:
// a WM_DELETE_WINDOW message. Usage: x11_close_window <window id>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <window id>\n", argv[0]);
        return 2;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the message: a client that hangs up right after sending
    // can lose it, as the X server may close the connection on the hang-up before it reads what
    // came with it (seen with Xvfb: from 13 to 250 of 300 messages lost, whatever the receiver).
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
