#!/usr/bin/env python3
"""Sends a window the client messages a window manager sends, through libX11 (ctypes).

Commands (WINDOW is a decimal or 0x window id, the display is $DISPLAY):
  close WINDOW      WM_DELETE_WINDOW, as a window manager does when its close box is pressed
  maximize WINDOW   asks the window manager to maximise the window (_NET_WM_STATE)
"""
import ctypes
import ctypes.util
import sys

CLIENT_MESSAGE = 33
NO_EVENT_MASK = 0
SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect
NET_WM_STATE_ADD = 1


class ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


def main(argv):
    if len(argv) != 3 or argv[1] not in ("close", "maximize"):
        sys.stderr.write(__doc__)
        return 2
    x = ctypes.CDLL(ctypes.util.find_library("X11"))
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.POINTER(Event)]
    x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        sys.stderr.write("cannot open the display\n")
        return 1
    window = int(argv[2], 0)
    event = Event()
    message = event.xclient
    message.type = CLIENT_MESSAGE
    message.window = window
    message.format = 32
    if argv[1] == "close":
        message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        target, mask = window, NO_EVENT_MASK
    else:
        message.message_type = x.XInternAtom(display, b"_NET_WM_STATE", 0)
        message.data[0] = NET_WM_STATE_ADD
        message.data[1] = x.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_VERT", 0)
        message.data[2] = x.XInternAtom(display, b"_NET_WM_STATE_MAXIMIZED_HORZ", 0)
        message.data[3] = 1  # from an application
        target, mask = x.XDefaultRootWindow(display), SUBSTRUCTURE_MASKS
    message.data[1 if argv[1] == "close" else 4] = 0  # CurrentTime / unused
    x.XSendEvent(display, target, 0, mask, ctypes.byref(event))
    x.XSync(display, 0)
    x.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
