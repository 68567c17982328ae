// A running game whose saved tables hold varied bytes, for the tests of saving and loading.
#pragma once

#include <zlib.h>

#include <random>

#include "support/temp_folder.h"

// Fills `n` bytes at `p` from `rng`.
void randomBytes(std::mt19937& rng, void* p, size_t n);
// A running game whose every saved table holds varied bytes, padding included, while every
// value stays within the range a game can reach. Most sectors stay empty so that files compress.
void fillSampleGame(unsigned seed);
// The running game as the bytes of a saved game.
Bytes serialized();
// A checksum of everything a load could change: the saved tables, the options, the extents
// and the whole session.
uLong gameChecksum();
// Another game in the tables, not running, so that a load that wrongly applied anything of
// the running game would show.
void runAnotherGame();
