#include "state/game_rand.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

namespace {
bool scripted = false;
std::vector<int> script;
size_t next = 0;
int draws = 0;
int overruns = 0;
unsigned long long allDraws = 0;

// An exhausted script means the code under test draws more than the test expects: going on
// with made-up values could loop forever, so the default stops at once.
void abortOnOverrun(int drawNumber) {
  std::fprintf(stderr, "gameRand: draw %d is past the end of the scripted draws\n", drawNumber);
  std::abort();
}
GameRandOverrunHandler overrunHandler = abortOnOverrun;
}  // namespace

int gameRand() {
  ++allDraws;
  if (!scripted) return std::rand();
  ++draws;
  if (next < script.size()) return script[next++];
  ++overruns;
  overrunHandler(draws);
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

GameRandOverrunHandler setGameRandOverrunHandler(GameRandOverrunHandler handler) {
  GameRandOverrunHandler previous = overrunHandler;
  overrunHandler = handler ? handler : abortOnOverrun;
  return previous;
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

unsigned long long gameRandTotalDraws() {
  return allDraws;
}
