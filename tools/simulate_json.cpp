/*
 * Builds the JSON objects of a run and of a game just played. gameJson embeds runJson in its line,
 * so that simulate merge can compare the runs of lines from different files. Slot standings come
 * from the live game tables, so gameJson has to be called before another game is set up.
 */
#include "tools/simulate_json.h"

#include <cstdio>

#include "shell/version.h"
#include "tools/simulate_game.h"

std::string hashText(uint64_t hash) {
  // Sixteen digits and the terminating zero; a hash of 255 becomes 00000000000000ff.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

Json runJson(const Run& run) {
  const GameOptions& o = run.settings.options;
  Json personalities = Json::array();
  for (uint8_t type : run.settings.personalities) personalities.push_back(personalityName(type));
  return Json{{"version", VQ_VERSION},
              {"seed", run.firstSeed},
              {"games", run.games},
              {"rounds", run.settings.roundLimit},
              {"options",
               {{"fog", o.unknownTeritory != 0},
                {"flat", o.plain2DMap != 0},
                {"simple", o.simpleRules != 0},
                {"neutral-ships", o.neutralProduceShips != 0},
                {"aliens", o.alienAttacks != 0},
                {"revolts", o.planetsCanRevolt != 0},
                {"wrecks", o.examineWrecks != 0}}},
              {"personalities", personalities}};
}

Json gameJson(const Run& run, unsigned long long g, const HeadlessResult& result,
              const std::vector<uint64_t>& roundHashes) {
  const auto& names = run.settings.personalities;
  // `g` counts from 0 and the line from 1: with first seed 5, `g` 2 is game 3 with seed 7.
  Json game{
      {"type", "game"}, {"game", g + 1}, {"seed", run.firstSeed + g}, {"rounds", result.rounds}};
  // A broken invariant leaves the line without a "winner"; recordOf in the merge looks for
  // "violation" first.
  if (result.violation.found) {
    game["violation"] = {
        {"round", result.violation.round},
        {"sector", result.violation.sector >= 0 ? Json(result.violation.sector) : Json(nullptr)},
        {"rule", result.violation.rule}};
  } else if (result.won) {
    Json slots = Json::array(), sides = Json::array();
    for (int w : result.winners)
      if (w >= 0) {
        slots.push_back(w);
        sides.push_back(sideName(w, names));
      }
    game["winner"] = {{"slots", slots}, {"sides", sides}};
  } else {
    // An explicit null means a game nobody won; the merge refuses a line with no "winner" at all.
    game["winner"] = nullptr;
  }
  // Every slot that took part: the configured ones, and the aliens and robots once they came.
  Json slots = Json::array();
  for (int p = 0; p < kPlayerSlots; ++p) {
    // Configured slots are listed by the set-up, whatever PlayerType holds at the end.
    if (p < kConfigurableSlots ? names[p] == kNoPlayer : PlayerType[p] == kNoPlayer) continue;
    const Standing s = standingOf(p);
    slots.push_back({{"slot", p},
                     {"side", sideName(p, names)},
                     {"planets", s.planets},
                     {"production", s.production},
                     {"fighters", s.fighters},
                     {"destroyers", s.destroyers}});
  }
  game["slots"] = slots;
  game["hash"] = hashText(result.hash);
  if (run.hashes) {
    Json hashes = Json::array();
    for (uint64_t h : roundHashes) hashes.push_back(hashText(h));
    game["round_hashes"] = hashes;
  }
  game["run"] = runJson(run);
  return game;
}
