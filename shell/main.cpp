// Start-up: the game state, the preferences, GTK, the one GLUT window and the mode loop.
#include <GL/freeglut.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/gl_setup.h"
#include "render/textures.h"
#include "shell/command_line.h"
#include "shell/command_menu.h"
#include "shell/game_window.h"
#include "shell/map_screen.h"
#include "shell/mode_loop.h"
#include "shell/screen.h"
#include "shell/settings.h"
#include "shell/startup.h"
#include "shell/user_files.h"
#include "shell/war_room_keys.h"
#include "shell/window_watch.h"
#include "state/game_state.h"
#include "toolkit/gtk_host.h"
#include "toolkit/translate.h"

static_assert(kLeftButton == GLUT_LEFT_BUTTON && kButtonDown == GLUT_DOWN && kButtonUp == GLUT_UP);
static_assert(kKeyF1 == GLUT_KEY_F1 && kKeyF2 == GLUT_KEY_F2 && kKeyF3 == GLUT_KEY_F3 &&
              kKeyF4 == GLUT_KEY_F4);
static_assert(kFullScreenKey == GLUT_KEY_F11);
static_assert(kKeyLeft == GLUT_KEY_LEFT && kKeyUp == GLUT_KEY_UP && kKeyRight == GLUT_KEY_RIGHT &&
              kKeyDown == GLUT_KEY_DOWN && kKeyPageUp == GLUT_KEY_PAGE_UP &&
              kKeyPageDown == GLUT_KEY_PAGE_DOWN);
// freeglut reports a turn of the wheel as a press and a release of button 3 (away from the
// user) or 4 (towards).
constexpr int kWheelAway = 3;
constexpr int kWheelTowards = 4;

namespace {

constexpr const char* kWindowTitle = "Vorquendalithsar";

GtkHost gtkHost;
ModeLoop modeLoop;

void onDisplay() {
  recordDisplay();
}

void onReshape(int w, int h) {
  h = recordReshape(w, h);
  // The size the window gets at the next start; a full screen is not a size the player chose.
  if (!settings().fullScreen) setWindowSize(w / windowScale, h / windowScale);
  ReshapeProjection(w, h);
}

void onMotion(int x, int y) {
  recordMotion(x, y);
}
void onMouse(int button, int state, int x, int y) {
  // The wheel makes the map larger or smaller as '+' and '-' do.
  if (button == kWheelAway || button == kWheelTowards) {
    if (state == GLUT_DOWN) recordKey(button == kWheelAway ? '+' : '-');
    return;
  }
  recordMouse(button, state, x, y);
}
void onKeyboard(unsigned char key, int, int) {
  recordKey(key);
}
// F11 switches full screen at once; the other function keys are the map screen's.
void onSpecialKey(int key, int, int) {
  if (key == kFullScreenKey) {
    toggleFullScreen();
    return;
  }
  recordFunctionKey(key, (glutGetModifiers() & GLUT_ACTIVE_ALT) != 0);
  recordCameraKey(key);
}

void onTimer(int) {
  // A window destroyed from outside ends the game: there is nothing left to play in.
  if (gameWindowGone()) modeLoop.exitProgram(0);
  modeLoop.tick();
  if (takeCloseRequest()) closeBoxCommand();
}

void runSendFleetMode() {
  sendFleetModeStep();
  EnableDepthTest();
}

// The icon files of the window manager's sizes; the larger ones serve the desktop menu only.
std::vector<std::string> windowIconFiles() {
  constexpr int kLargestWindowIcon = 128;
  const std::string folder = FindDataFolder();
  std::vector<std::string> files;
  for (int size : kIconSizes)
    if (size <= kLargestWindowIcon) files.push_back(folder + "/" + iconFileName(size));
  return files;
}

void setUpModeLoop() {
  modeLoop.showEvents = eventsModeStep;
  modeLoop.mapScreen = mapScreenFrame;
  modeLoop.sendFleet = runSendFleetMode;
  modeLoop.now = [] { return static_cast<int32_t>(glutGet(GLUT_ELAPSED_TIME)); };
  modeLoop.rearm = [] { glutTimerFunc(kTickMilliseconds, onTimer, 0); };
  modeLoop.exitProgram = [](int code) { std::exit(code); };
}

}  // namespace

// The arguments are the game's own (see usageText()): GTK and GLUT get a fixed program name
// only.
int main(int argc, char** argv) {
  // The player's language before the first text, the usage included.
  startTranslations(localeFolder(ProgramFolder()));
  const CommandLine line = parseCommandLine(argc, argv);
  switch (line.action) {
    case StartAction::Help:
      std::fputs(usageText().c_str(), stdout);
      return 0;
    case StartAction::Version:
      std::fputs(versionText().c_str(), stdout);
      return 0;
    case StartAction::BadArgument:
      std::fprintf(stderr, tr("vorquendalithsar: unknown argument '%s'\n"),
                   line.badArgument.c_str());
      std::fputs(usageText().c_str(), stderr);
      return 2;
    case StartAction::Play:
      break;
  }
  // From the desktop menu or as an installed copy the game works in the user's data folder and
  // keeps its settings in the settings folder, before it reads a file; a copy run from its
  // build tree keeps them in the working folder.
  std::string folderProblem, folderNotice;
  bool folderReady = true;
  if (line.desktop || isInstalledCopy(ProgramFolder())) {
    const std::string settingsFile = enterPlayerFolders(&folderProblem, &folderNotice);
    folderReady = !settingsFile.empty();
    if (folderReady) useSettingsFile(settingsFile);
  }
  if (folderReady) initialiseProgramState();

  // GTK first: it must pick its X11 backend before GLUT opens the display. Its own name keeps
  // its hidden windows from carrying the game's title.
  char dialogsName[] = "vorquendalithsar-dialogs";
  char* dialogArgs[] = {dialogsName, nullptr};
  argc = 1;
  argv = dialogArgs;
  const bool gtkReady = initGtkHost(&argc, &argv);
  if (!folderReady) {
    // Started from the menu there is no terminal to read: the message is shown as well.
    std::fprintf(stderr, "vorquendalithsar: %s\n", folderProblem.c_str());
    if (gtkReady) {
      setHost(&gtkHost);
      messageBox(folderProblem, kWindowTitle);
    }
    return 1;
  }
  if (!gtkReady) {
    // Every dialog needs the connection: a game without it could not ask or show anything.
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 tr("vorquendalithsar: cannot open the display '%s' for the game's windows\n"),
                 display ? display : "");
    return 1;
  }

  char programName[] = "vorquendalithsar";
  char* glutArgs[] = {programName, nullptr};
  argc = 1;
  glutInit(&argc, glutArgs);
  ThisScreen.GameMode = kModeMap;
  ThisScreen.returnMode = kModeMap;
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  // At a desktop scale of 2 the window has twice the pixels of its size in the settings.
  windowScale = GtkHost::scaleFactor();
  const int startWidth = settings().windowWidth * windowScale;
  const int startHeight = settings().windowHeight * windowScale;
  glutInitWindowSize(startWidth, startHeight);
  glutInitWindowPosition(0, 0);
  gameWindowHandle = glutCreateWindow(kWindowTitle);

  setUpModeLoop();
  glutDisplayFunc(onDisplay);
  glutIdleFunc(nullptr);
  glutReshapeFunc(onReshape);
  glutTimerFunc(kFirstTickMilliseconds, onTimer, 0);
  glutMouseFunc(onMouse);
  glutPassiveMotionFunc(onMotion);
  glutKeyboardFunc(onKeyboard);
  glutSpecialFunc(onSpecialKey);

  windowWidth = startWidth;
  windowHeight = startHeight;
  InitOpenGl(startWidth, startHeight);
  if (settings().fullScreen) glutFullScreen();
  softwareRenderer = isSoftwareRenderer(RendererName()) ? 1 : 0;

  void* display = nullptr;
  unsigned long window = 0;
  CurrentGlWindow(&display, &window);
  watchGameWindow(display, window);
  gtkHost.attachGameWindow(display, window);
  gtkHost.setIcons(windowIconFiles());
  gtkHost.nameGameWindowClass("vorquendalithsar", "Vorquendalithsar");
  gtkHost.onWindowClosed(repaintAfterDialog);
  setHost(&gtkHost);
  if (!folderNotice.empty()) {
    std::fprintf(stderr, "vorquendalithsar: %s\n", folderNotice.c_str());
    messageBox(folderNotice, kWindowTitle);
  }
  // Every way out of the program passes std::exit, which runs this.
  std::atexit(saveSettingsIfChanged);

  glutMainLoop();
  return 0;
}
