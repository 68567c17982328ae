/*
 * Holds the settings in memory and exchanges them with a GLib key file. Loading starts from the
 * defaults, overrides them key by key and keeps a copy of the result, which later tells whether
 * there is anything to write. The setters change memory only. A file that exists but cannot be
 * read or parsed is remembered with its reason, and saving checks the file afresh, so neither path
 * writes over it.
 */
#include "shell/settings.h"

#include <glib.h>

#include <cstdio>

#include "state/atomic_file.h"
#include "state/regular_file.h"

namespace {

constexpr const char* kMessagesGroup = "Messages";
constexpr const char* kAutosaveGroup = "Autosave";
constexpr const char* kWindowGroup = "Window";
constexpr const char* kMapGroup = "Map";

// A settings file larger than this is not one the game or a player wrote.
constexpr size_t kMaxSettingsFile = size_t{1} << 20;

Settings current;
// Also refreshed after a successful write, so that it follows what is on disk.
Settings asRead;         // what the file held when it was read
bool fileFound = false;  // the file existed when it was read (readable or not)
std::string settingsFile = kSettingsFile;
// The file exists but could not be read or parsed: it stays exactly as it is.
std::string keptBecause;

// Owns a GKeyFile and the GError of the last call.
struct KeyFile {
  GKeyFile* file = g_key_file_new();
  ~KeyFile() { g_key_file_free(file); }
  // Starts again from an empty key file (what a failed load left is not used).
  void clear() {
    g_key_file_free(file);
    file = g_key_file_new();
  }
  KeyFile() = default;
  // A copy would free the same GKeyFile a second time, so copying is ruled out.
  KeyFile(const KeyFile&) = delete;
  KeyFile& operator=(const KeyFile&) = delete;
};

// Owns the GError of one GLib call and frees it at the end of the scope. GLib expects the pointer
// to be null when a call begins, so each read below uses a fresh one.
struct Error {
  GError* error = nullptr;
  ~Error() { clear(); }
  Error() = default;
  Error(const Error&) = delete;
  Error& operator=(const Error&) = delete;
  void clear() { g_clear_error(&error); }
  // A file without the [Map] group gives the group error, one with the group but without the key
  // gives the key error. Both just mean the setting was not written down, so callers keep the
  // default silently.
  bool missingKey() const {
    return g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_KEY_NOT_FOUND) ||
           g_error_matches(error, G_KEY_FILE_ERROR, G_KEY_FILE_ERROR_GROUP_NOT_FOUND);
  }
};

// The promise that the default is used holds because the readers leave their value untouched on
// failure and loading resets everything first.
void complain(const std::string& path, const char* what, const char* detail) {
  std::fprintf(stderr, "vorquendalithsar: %s: %s (%s); the default is used.\n", path.c_str(), what,
               detail);
}

void readBool(GKeyFile* file, const std::string& path, const char* group, const char* key,
              bool& value) {
  Error e;
  const gboolean read = g_key_file_get_boolean(file, group, key, &e.error);
  // The error decides, not the result: GLib returns FALSE both for a stored "false" and for a
  // failed read. With "Enabled=maybe" the error is set, the complaint is printed and the default
  // stays.
  if (!e.error) {
    value = read != FALSE;
    return;
  }
  if (!e.missingKey()) complain(path, key, e.error->message);
}

// Each side is judged alone: a bad Width falls back to its default while a good Height from the
// same file is still used.
void readSide(GKeyFile* file, const std::string& path, const char* key, int& value) {
  Error e;
  const gint read = g_key_file_get_integer(file, kWindowGroup, key, &e.error);
  if (e.error) {
    if (!e.missingKey()) complain(path, key, e.error->message);
    return;
  }
  if (read < kMinWindowSide || read > kMaxWindowSide) {
    complain(path, key, "out of range");
    return;
  }
  value = read;
}

}  // namespace

const Settings& settings() {
  return current;
}

bool showRoundMessagesInOneReport() {
  return current.oneReportPerRound;
}
void setShowRoundMessagesInOneReport(bool on) {
  current.oneReportPerRound = on;
}
bool showAlertsAtTurnStart() {
  return current.alertsAtTurnStart;
}
void setShowAlertsAtTurnStart(bool on) {
  current.alertsAtTurnStart = on;
}
bool autosaveEnabled() {
  return current.autosave;
}
void setAutosaveEnabled(bool on) {
  current.autosave = on;
}
// Takes both sides or neither: if one is out of range, the earlier width and height both stay.
void setWindowSize(int width, int height) {
  if (width < kMinWindowSide || width > kMaxWindowSide || height < kMinWindowSide ||
      height > kMaxWindowSide)
    return;
  current.windowWidth = width;
  current.windowHeight = height;
}
void setFullScreen(bool on) {
  current.fullScreen = on;
}
bool colourSafePalette() {
  return current.colourSafePalette;
}
void setColourSafePalette(bool on) {
  current.colourSafePalette = on;
}
bool legendShown() {
  return current.showLegend;
}
void setLegendShown(bool on) {
  current.showLegend = on;
}
bool tooltipsShown() {
  return current.tooltips;
}
void setTooltipsShown(bool on) {
  current.tooltips = on;
}

void resetSettings() {
  current = Settings{};
  asRead = current;
  fileFound = false;
  keptBecause.clear();
}

namespace {

// The text of the settings file at `path` in `text`; "" or why it cannot be used.
std::string readSettingsText(const std::string& path, std::string& text, bool& exists) {
  const FileRead read = readRegularFile(path, kMaxSettingsFile, text);
  // A missing file is no problem and also gives "", so callers must look at `exists` before they
  // parse the text.
  exists = read != FileRead::kMissing;
  if (read == FileRead::kOk || read == FileRead::kMissing) return "";
  return fileReadProblem(read);
}

}  // namespace

void loadSettingsFrom(const std::string& path) {
  // Clears the reason and values left by an earlier load, and gives each key absent from the file
  // its default.
  resetSettings();
  std::string text;
  keptBecause = readSettingsText(path, text, fileFound);
  KeyFile kf;
  Error e;
  if (keptBecause.empty() && fileFound &&
      !g_key_file_load_from_data(kf.file, text.data(), text.size(), G_KEY_FILE_NONE, &e.error))
    keptBecause = std::string("is not a settings file (") + e.error->message + ")";
  if (!keptBecause.empty()) {
    std::fprintf(stderr,
                 "vorquendalithsar: %s %s; the default settings are used and the file is left "
                 "as it is.\n",
                 path.c_str(), keptBecause.c_str());
    // asRead still equals the defaults here, so later changes can be noticed and reported, though
    // not written.
    return;
  }
  if (!fileFound) return;
  readBool(kf.file, path, kMessagesGroup, "OneReportPerRound", current.oneReportPerRound);
  readBool(kf.file, path, kMessagesGroup, "AlertsAtTurnStart", current.alertsAtTurnStart);
  readBool(kf.file, path, kAutosaveGroup, "Enabled", current.autosave);
  readSide(kf.file, path, "Width", current.windowWidth);
  readSide(kf.file, path, "Height", current.windowHeight);
  readBool(kf.file, path, kWindowGroup, "FullScreen", current.fullScreen);
  readBool(kf.file, path, kMapGroup, "ColourSafePalette", current.colourSafePalette);
  readBool(kf.file, path, kMapGroup, "ShowLegend", current.showLegend);
  readBool(kf.file, path, kMapGroup, "Tooltips", current.tooltips);
  // Copied after the checks: a rejected value that became its default does not count as a change
  // and does not by itself cause a rewrite.
  asRead = current;
}

// Reads the file again instead of relying on the load, so other keys edited while the program ran
// survive; the keys set below take the values in memory.
bool saveSettingsTo(const std::string& path) {
  KeyFile kf;
  {
    // Keep what the player wrote beside our keys. A file that cannot be read or parsed is
    // the player's to mend: it is not written over.
    std::string text;
    bool exists = false;
    std::string problem = readSettingsText(path, text, exists);
    Error e;
    // Comments are kept because this key file is written back; the load above can drop them, as
    // its copy is discarded.
    if (problem.empty() && exists &&
        !g_key_file_load_from_data(kf.file, text.data(), text.size(), G_KEY_FILE_KEEP_COMMENTS,
                                   &e.error))
      problem = "is not a settings file";
    if (!problem.empty()) {
      std::fprintf(stderr, "vorquendalithsar: the settings were not written: %s %s.\n",
                   path.c_str(), problem.c_str());
      return false;
    }
  }
  g_key_file_set_boolean(kf.file, kMessagesGroup, "OneReportPerRound", current.oneReportPerRound);
  g_key_file_set_boolean(kf.file, kMessagesGroup, "AlertsAtTurnStart", current.alertsAtTurnStart);
  g_key_file_set_boolean(kf.file, kAutosaveGroup, "Enabled", current.autosave);
  g_key_file_set_integer(kf.file, kWindowGroup, "Width", current.windowWidth);
  g_key_file_set_integer(kf.file, kWindowGroup, "Height", current.windowHeight);
  g_key_file_set_boolean(kf.file, kWindowGroup, "FullScreen", current.fullScreen);
  g_key_file_set_boolean(kf.file, kMapGroup, "ColourSafePalette", current.colourSafePalette);
  g_key_file_set_boolean(kf.file, kMapGroup, "ShowLegend", current.showLegend);
  g_key_file_set_boolean(kf.file, kMapGroup, "Tooltips", current.tooltips);
  gsize length = 0;
  gchar* text = g_key_file_to_data(kf.file, &length, nullptr);
  const bool written = text && writeFileAtomically(path, text, length, WriteRule::kOwnFile);
  // The text from GLib belongs to this function and is freed on success and failure alike; g_free
  // accepts null.
  g_free(text);
  if (!written) {
    std::fprintf(stderr, "vorquendalithsar: the settings could not be written to %s.\n",
                 path.c_str());
    return false;
  }
  // Reached only after a successful write. After a failed one the old copy stays, so a change
  // still differs from it and the next save is tried again.
  asRead = current;
  fileFound = true;
  keptBecause.clear();
  return true;
}

// Changes the path only. What was read, and any reason for keeping a file, still describe the
// earlier file until loadSettings runs.
void useSettingsFile(const std::string& path) {
  settingsFile = path;
}

void loadSettings() {
  loadSettingsFrom(settingsFile);
}

bool saveSettings() {
  return saveSettingsTo(settingsFile);
}

// Compares values, not actions: switching the legend off and on again leaves nothing to write.
void saveSettingsIfChanged() {
  if (!keptBecause.empty()) {
    if (!(current == asRead))
      std::fprintf(stderr,
                   "vorquendalithsar: the changed settings were not written: %s %s and is left "
                   "as it is.\n",
                   settingsFile.c_str(), keptBecause.c_str());
    return;
  }
  // Without a file the settings are written even when they are all defaults, which creates it.
  if (fileFound && current == asRead) return;
  saveSettings();
}
