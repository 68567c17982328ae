// The settings of the game's additions (the round's messages in one report, autosave, the
// window), kept in kSettingsFile in the working folder as a GLib key file. The preferences
// file of the new game dialog is a separate file and keeps its own layout.
//
//   [Messages]  OneReportPerRound=false  AlertsAtTurnStart=true
//   [Autosave]  Enabled=true
//   [Window]    Width=639  Height=479  FullScreen=false
//   [Map]       ColourSafePalette=false  ShowLegend=true  Tooltips=true
#pragma once

#include <string>

constexpr const char* kSettingsFile = "vorquendalithsar.ini";

constexpr int kDefaultWindowWidth = 639;
constexpr int kDefaultWindowHeight = 479;
// A window size read from the file outside these bounds is not used.
constexpr int kMinWindowSide = 100;
constexpr int kMaxWindowSide = 16384;

struct Settings {
  // "Show each round's messages in one report": the round's messages of a human come in one
  // scrollable dialog instead of one box each.
  bool oneReportPerRound = false;
  // "Show alerts at the start of each turn": a human's turn opens with the list of what needs
  // that player, when there is something.
  bool alertsAtTurnStart = true;
  // The game is written to the autosave file at the start of each human turn.
  bool autosave = true;
  // The window's size when it is not full screen, and whether it is.
  int windowWidth = kDefaultWindowWidth;
  int windowHeight = kDefaultWindowHeight;
  bool fullScreen = false;
  // The map's owner colours from the colour-vision-safe palette, and the legend of them shown.
  bool colourSafePalette = false;
  bool showLegend = true;
  // The side panel's tooltips appear where the pointer rests.
  bool tooltips = true;

  bool operator==(const Settings&) const = default;
};

// The settings in use. Start-up reads them with loadSettings(); the program writes them back
// with saveSettingsIfChanged() when it ends.
const Settings& settings();

// Each setting's accessor. A change is kept for the next saveSettingsIfChanged().
bool showRoundMessagesInOneReport();
void setShowRoundMessagesInOneReport(bool on);
bool showAlertsAtTurnStart();
void setShowAlertsAtTurnStart(bool on);
bool autosaveEnabled();
void setAutosaveEnabled(bool on);
void setWindowSize(int width, int height);
void setFullScreen(bool on);
bool colourSafePalette();
void setColourSafePalette(bool on);
bool legendShown();
void setLegendShown(bool on);
bool tooltipsShown();
void setTooltipsShown(bool on);

// The settings file from now on: kSettingsFile in the working folder unless this names
// another (an installed copy's settings folder).
void useSettingsFile(const std::string& path);

// Reads the settings file, only when it is a regular file (a FIFO or a device is never waited
// on). A missing file gives the defaults; a file that cannot be read or is not a key file gives
// the defaults and a message on stderr, and is left exactly as it is (not written over at exit);
// a value that cannot be read gives that setting's default and a message on stderr. Keys the
// game does not know are left alone.
void loadSettings();
void loadSettingsFrom(const std::string& path);

// Writes the settings in use to the settings file (atomically: a failed write leaves the old
// file). Comments and keys of the old file that the game does not know are kept; an old file
// that cannot be read or parsed is not written over. False, with a message on stderr, when the
// file was not written.
bool saveSettings();
bool saveSettingsTo(const std::string& path);

// Writes the settings file when a setting changed since it was read, or when there was no file
// yet. A file that could not be read or parsed is never written over (stderr says so when a
// setting changed).
void saveSettingsIfChanged();

// The defaults, as if no file had been read (tests).
void resetSettings();
