// One battle as a file to share: its sentences, as a person reads them, then its record. The
// battle window writes it with "Save as..." and shows it again when it is opened; the reader
// checks it as it checks every file the game reads.
#pragma once

#include <string>

#include "rules/battle_record.h"

// A shared battle larger than this is not one the game wrote.
constexpr size_t kMaxSharedBattleBytes = 64 * 1024;

// The file's text: a header line, the sentences told for `viewer` as lines starting with "# ",
// and the record.
std::string formatSharedBattle(const BattleRecord& record, int viewer);
// Reads a shared battle's text; false (and why, in `problem`) unless it is whole and in range.
bool parseSharedBattle(const std::string& text, BattleRecord& out, std::string* problem);

// Writes the file atomically; false when it could not be written.
bool writeSharedBattle(const std::string& path, const BattleRecord& record, int viewer);
// Reads the file at `path`: a regular file no larger than the bound, then parseSharedBattle().
bool readSharedBattle(const std::string& path, BattleRecord& out, std::string* problem);
