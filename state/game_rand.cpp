#include "state/game_rand.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace {
bool scripted = false;
std::vector<int> script;
size_t next = 0;
int draws = 0;
int overruns = 0;
}  // namespace

int gameRand() {
  if (!scripted) return std::rand();
  ++draws;
  if (next < script.size()) return script[next++];
  ++overruns;
  return 0;
}

void seedGameRand() {
  std::srand(static_cast<unsigned>(std::time(nullptr)));
}

void scriptGameRand(std::vector<int> values) {
  scripted = true;
  script = std::move(values);
  next = 0;
  draws = 0;
  overruns = 0;
}

void clearGameRandScript() {
  scripted = false;
  script.clear();
  next = 0;
}

int gameRandDrawCount() {
  return draws;
}
int gameRandOverruns() {
  return overruns;
}
int gameRandRemaining() {
  return static_cast<int>(script.size() - next);
}
