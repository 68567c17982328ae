// The preferences file: the names, player types and options of the last game started, kept
// as a raw 260-byte dump in the working directory.
//
// Layout: PlayerNames (252 bytes), PlayerType (6 bytes), the packed option flags (1 byte),
// one byte 0.
#pragma once

constexpr const char* kPreferencesFile = "vexalune.prefs";
constexpr int kPreferencesSize = 260;

// Resets names, types and options to their defaults ("Plain 2D Map" keeps its value), then
// reads kPreferencesFile over them. A missing file leaves the defaults; a short one leaves the
// tables it does not reach as they were, and a missing flags byte counts as all bits set.
void loadPreferences();
// Writes kPreferencesFile. Nothing is reported: when it cannot be written the old file stays.
void savePreferences();

// The same for a file of any name (tests).
void loadPreferencesFrom(const char* path);
void savePreferencesTo(const char* path);

// The reset done before reading.
void resetPreferenceDefaults();
