#include "shell/window_watch.h"

#include <X11/Xlib.h>
// After Xlib.h: the hook into the conversion of the events as they come off the connection.
#include <X11/Xlibint.h>

namespace {

using WireToEvent = Bool (*)(Display*, XEvent*, xEvent*);

Display* watchedDisplay = nullptr;
Window watchedWindow = 0;
Atom wmProtocols = None;
Atom wmDeleteWindow = None;
WireToEvent convertClientMessage = nullptr;
WireToEvent convertDestroyNotify = nullptr;
bool closeRequested = false;
bool windowGone = false;

// Runs while Xlib reads an event from the wire, before anyone (freeglut) can see it: it may
// not call Xlib. Returning False drops the event.
Bool onClientMessage(Display* display, XEvent* event, xEvent* wire) {
  const Bool keep = convertClientMessage(display, event, wire);
  if (!keep || display != watchedDisplay) return keep;
  const XClientMessageEvent& message = event->xclient;
  if (message.window == watchedWindow && message.message_type == wmProtocols &&
      message.format == 32 && static_cast<Atom>(message.data.l[0]) == wmDeleteWindow) {
    closeRequested = true;
    return False;
  }
  return keep;
}

Bool onDestroyNotify(Display* display, XEvent* event, xEvent* wire) {
  const Bool keep = convertDestroyNotify(display, event, wire);
  if (keep && display == watchedDisplay && event->xdestroywindow.window == watchedWindow)
    windowGone = true;
  return keep;
}

}  // namespace

void watchGameWindow(void* xDisplay, unsigned long xWindow) {
  Display* display = static_cast<Display*>(xDisplay);
  if (!display || xWindow == 0 || watchedDisplay) return;
  watchedDisplay = display;
  watchedWindow = xWindow;
  wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  convertClientMessage = XESetWireToEvent(display, ClientMessage, onClientMessage);
  convertDestroyNotify = XESetWireToEvent(display, DestroyNotify, onDestroyNotify);
}

bool takeCloseRequest() {
  const bool requested = closeRequested;
  closeRequested = false;
  return requested;
}

bool gameWindowGone() {
  return windowGone;
}
