// The log of a game's commands: every order applyCommand() carries out, with its slot, its
// round and the draws of the game's random numbers made since the order before (the computer
// players and the 'a' key draw between orders), so that a replay advances the generator the
// same way without running any computer player. One line of text per order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "rules/commands.h"

struct LoggedCommand {
  int32_t round;
  int slot;
  uint64_t draws;  // made since the order before (or since the log started) began
  Command command;
};

// While a log is set, applyCommand() appends every order it carries out (an answer given while
// a proposal is applied comes after the proposal). nullptr stops logging.
void setCommandLog(std::vector<LoggedCommand>* log);

// A game was set up (its galaxy generated): the draws of the next order count from here.
void restartCommandLog();

// What applyCommand() tells the log around an order it carries out.
void logCommandStart(int slot, const Command& command);
void logCommandEnd();

// The most draws one order may follow, and the longest line, in a log read from a file.
constexpr uint64_t kMaxLoggedDraws = 100000000;
constexpr size_t kMaxLogLineLength = 200;

// One order as a line of text (without the line break): "c ROUND SLOT DRAWS KIND ARGUMENTS".
std::string formatLoggedCommand(const LoggedCommand& entry);
// Reads a line written by formatLoggedCommand(). False, with `entry` unchanged, for any other
// text: an unknown kind, a missing or extra field, a number outside its field's range.
bool parseLoggedCommand(const std::string& line, LoggedCommand& entry);
