// The JSON lines of a run: one object per game, then one with the summary. Every line carries
// the run it belongs to (the program's version, the seed list, rounds, options, personalities),
// so that the lines of several shards can be checked against each other and merged.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "ai/headless_game.h"
#include "tools/simulate_options.h"

using Json = nlohmann::ordered_json;

// The run a line belongs to: the same for every game and every shard of one run.
Json runJson(const Run& run);

// Game `g` (0-based) of the run, as played into the tables that are still its final state;
// `roundHashes` the state hash after every round (with --hashes).
Json gameJson(const Run& run, unsigned long long g, const HeadlessResult& result,
              const std::vector<uint64_t>& roundHashes);

// A state hash as the reports write it: 16 hexadecimal digits.
std::string hashText(uint64_t hash);
