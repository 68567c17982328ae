// The GTK 3 host of the dialog layer: builds real widgets from a Dialog's declaration, keeps
// them and the dialog's values in step both ways, and runs the dialog in a nested loop until
// it ends. It also shows message boxes, file choosers and the modeless notice window.
//
// Start-up order: initGtkHost() before glutInit(); after the GLUT window exists,
// attachGameWindow() with GLUT's X connection and window, then setHost(&theHost).
// While a dialog is open the game window gets no input: what was queued for it meanwhile is
// dropped when the dialog closes. Dialogs open centred over the game window, stay above it
// and take the keyboard focus, with or without a window manager.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "toolkit/dialog.h"

// Selects GTK's X11 backend and initialises GTK (once; later calls give the first result),
// keeping the C locale. False when no display can be opened.
bool initGtkHost(int* argc, char*** argv);

class GtkHost : public InteractionHost {
 public:
  GtkHost();
  ~GtkHost() override;
  GtkHost(const GtkHost&) = delete;
  GtkHost& operator=(const GtkHost&) = delete;

  // The game window: `xDisplay` is the X connection (a Display*) that reads its events and
  // `xWindow` its window id. Without one, dialogs are centred on the screen.
  void attachGameWindow(void* xDisplay, unsigned long xWindow);
  // Called after each window of the host has gone (dialogs, message boxes, file choosers, the
  // notice): the game draws its window again, or the closed window stays in its picture until
  // the next frame (without a window manager nothing else repaints that area).
  void onWindowClosed(void (*repaint)()) { repaint_ = repaint; }
  // Gives the game window (attached first) and every window of the host the program's icon,
  // read from PNG files, one per size. Files that cannot be read are passed over; returns how
  // many were read.
  int setIcons(const std::vector<std::string>& pngFiles);
  // Names the game window's class (WM_CLASS: `instance`, `className`), by which a desktop
  // matches the window to its menu entry.
  void nameGameWindowClass(const char* instance, const char* className);

  // Pixels per dialog unit: a unit is 7/4 pixels.
  static int pixels(int units) { return units * 7 / 4; }
  // The desktop's scale factor (GDK_SCALE, or the monitor's own): GTK draws every dialog that
  // many times its size in pixels; 1 before initGtkHost() or without a monitor.
  static int scaleFactor();

  // For tests: the GtkWidget* showing control `id` of a running dialog (the entry, button,
  // combo box, tree view or text view), and the dialog's GtkWindow*; nullptr when none.
  void* widgetOf(Dialog& dialog, int id);
  void* windowOf(Dialog& dialog);

  // InteractionHost
  int runModal(Dialog& dialog) override;
  void controlChanged(Dialog& dialog, int id) override;
  void setTimer(Dialog& dialog, int timerId, int milliseconds) override;
  void killTimer(Dialog& dialog, int timerId) override;
  int messageBox(const std::string& text, const std::string& caption, MessageButtons buttons,
                 bool defaultYes) override;
  std::optional<std::string> chooseFile(const FileChooserRequest& request) override;
  bool saveDrawingAsPng(const Drawing& drawing, int pixelWidth, const std::string& path) override;
  // True when the game window holds the focus or, without a window manager, nobody does;
  // false while a dialog, message box or file chooser of ours is open and the game does not,
  // and while a dialog opens before it has had the focus.
  bool gameWindowActive() override;
  // Asked of the X server on the game window's own connection.
  bool pointerInGameWindow(int* x, int* y) override;
  void showNotice(const std::vector<std::string>& lines) override;
  void hideNotice() override;

  // Centres a new toplevel (a GtkWindow*) over the game window, keeps it above it and gives
  // it the focus when it is mapped.
  void placeWindow(void* gtkWindow);
  // Destroys a toplevel that has closed, lets GTK finish with it, drops the game window's
  // input queued meanwhile and has the game window drawn again. A window of ours that was
  // open below it gets the keyboard focus again.
  void finishWindow(void* gtkWidget);

 private:
  void discardGameInput();

  void* gameDisplay_ = nullptr;
  unsigned long gameWindow_ = 0;
  void* notice_ = nullptr;
  int modalDepth_ = 0;  // dialogs, message boxes and file choosers open
  // Their windows (GtkWidget*), innermost last: when one closes, the one below gets the
  // keyboard focus back.
  std::vector<void*> modalWindows_;
  // Whether the innermost open dialog has had the focus yet; null while none is open.
  const bool* openingFocused_ = nullptr;
  void (*repaint_)() = nullptr;
};
