/*
 * Defines the global tables and settings of the game, the routines that return them to a starting
 * state, and small helpers that give bad input a defined result. resetGameState() clears the
 * tables and the event display, restores the defaults and finally refills the planet names.
 * clearGameTables() is the narrower reset: player names, options, extents and the round number
 * survive it.
 */
#include "state/game_state.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "state/fleet_origins.h"
#include "state/transit_index.h"
#include "state/view_changes.h"

SectorView Galaxy[kSectorCount][kViewsPerSector];
SectorView Intel[kSectorCount][kViewsPerSector];
FleetSlot TransitTable[kSectorCount][kSlotsPerSector];
EventMessage EventQueue[kEventEntries];

char PlayerNames[2 * kPlayerSlots][kNameSize];
uint8_t PlayerType[kPlayerSlots];
int32_t homeX[kPlayerSlots], homeY[kPlayerSlots], homeZ[kPlayerSlots];
AllianceRecord Alliance[kPlayerSlots];
uint8_t allianceAllowed[kPlayerSlots];
uint8_t AllianceEnded[kPlayerSlots][kPlayerSlots];
ProductionPlan defaultPlans[kPlayerSlots];
GameOptions Options;

int32_t roundNumber;
int32_t RoundLimit;
int8_t currentPlayer;
LocalSeat Seat{1, 0};
int32_t TextureNames[kTextureEntries];
int32_t maxX = 9, maxY = 9, maxZ = 9;
uint8_t softwareRenderer;
int32_t frameTime;
int32_t framesPerSecond;
int32_t windowWidth = 640, windowHeight = 480;

GameSession Session;

const char* const kPlanetNames[kPlanetNameCount] = {
    "Dirt",      "Stone",     "Ground",    "Sand",     "Romulus",   "Earth",         "Melmac",
    "Telmet",    "Bakura",    "Correlia",  "Vulcan",   "Bajor",     "FerengiNa",     "Cardassia",
    "Laertes",   "Alderan",   "Enwor",     "Selonia",  "Yavin",     "Hoth",          "Preliumtarn",
    "Vogsphere", "Damogran",  "Antares",   "Eadral",   "Kakrafoon", "Golgafrincham", "Folfanga",
    "Krikkit",   "Magrathea", "Laymned",   "Telusian", "Malogar",   "Emson",         "Sonpri",
    "Ombrisk",   "Miner",     "Coruscant", "Veridian", "Quonos",    "Tatooine"};

// Entries come in pairs, as in PlayerNames, where playerName() reads entry 2 * slot: "Player3" is
// entry 4 and so belongs to slot 2.
const char* const kDefaultPlayerNames[2 * kPlayerSlots] = {
    "Player1", "Dirt", "Player2",   "Stone",   "Player3",    "Ground",
    "Player4", "Sand", "Doraperem", "Oredean", "1010011010", "Cylon"};

// Any nonzero option sets its bit, so a value of 2 comes back from unpackOptionFlags() as 1.
uint8_t packOptionFlags() {
  return static_cast<uint8_t>((Options.simpleRules ? kFlagSimpleRules : 0) |
                              (Options.plain2DMap ? kFlagPlain2DMap : 0) |
                              (Options.neutralProduceShips ? kFlagNeutralProduceShips : 0) |
                              (Options.unknownTeritory ? kFlagUnknownTeritory : 0) |
                              (Options.examineWrecks ? kFlagExamineWrecks : 0) |
                              (Options.alienAttacks ? kFlagAlienAttacks : 0) |
                              (Options.planetsCanRevolt ? kFlagPlanetsCanRevolt : 0));
}

// A set bit turns its option on in either mode. A clear bit turns it off only with `clearOthers`;
// without it, an option that is already 1 stays 1.
void unpackOptionFlags(uint8_t flags, bool clearOthers) {
  auto apply = [&](uint8_t& option, uint8_t bit) {
    if (flags & bit)
      option = 1;
    else if (clearOthers)
      option = 0;
  };
  apply(Options.simpleRules, kFlagSimpleRules);
  apply(Options.plain2DMap, kFlagPlain2DMap);
  apply(Options.neutralProduceShips, kFlagNeutralProduceShips);
  apply(Options.unknownTeritory, kFlagUnknownTeritory);
  apply(Options.examineWrecks, kFlagExamineWrecks);
  apply(Options.alienAttacks, kFlagAlienAttacks);
  apply(Options.planetsCanRevolt, kFlagPlanetsCanRevolt);
}

void initGameSession() {
  GameSession& s = Session;
  s.gameRunning = 0;
  for (int i = 0; i < kPlanetNameCount; ++i) copyText(s.PlanetNameTable[i], kPlanetNames[i]);
}

void clearGameTables() {
  std::memset(Galaxy, 0, sizeof Galaxy);
  std::memset(Intel, 0, sizeof Intel);
  std::memset(TransitTable, 0, sizeof TransitTable);
  // The index, the fleet origins and the view history describe the tables just zeroed, so they are
  // dropped together with them; otherwise they would go on describing the old contents.
  clearTransitIndex();
  clearFleetOrigins();
  forgetViewChanges();
  std::memset(EventQueue, 0, sizeof EventQueue);
  std::memset(Alliance, 0, sizeof Alliance);
  std::memset(allianceAllowed, 0, sizeof allianceAllowed);
  std::memset(AllianceEnded, 0, sizeof AllianceEnded);
}

EventDisplayState EventDisplay;

void resetEventDisplay() {
  // An empty string needs only its first byte cleared; the old text behind it remains.
  EventDisplay.lastText[0] = '\0';
  EventDisplay.busy = 0;
  EventDisplay.nextIndex = 0;
}

void resetGameState() {
  clearGameTables();
  resetEventDisplay();
  std::memset(PlayerNames, 0, sizeof PlayerNames);
  std::memset(PlayerType, 0, sizeof PlayerType);
  std::memset(homeX, 0, sizeof homeX);
  std::memset(homeY, 0, sizeof homeY);
  std::memset(homeZ, 0, sizeof homeZ);
  std::memset(defaultPlans, 0, sizeof defaultPlans);
  std::memset(&Options, 0, sizeof Options);
  roundNumber = 0;
  RoundLimit = 0;
  currentPlayer = 0;
  Seat = LocalSeat{1, 0};
  maxX = maxY = maxZ = 9;
  softwareRenderer = 0;
  frameTime = 0;
  framesPerSecond = 0;
  windowWidth = 640;
  windowHeight = 480;
  // This wipes PlanetNameTable too, so initGameSession() has to come afterwards to fill it again.
  std::memset(&Session, 0, sizeof Session);
  std::memset(TextureNames, 0, sizeof TextureNames);
  initGameSession();
}

void rememberTextureNames(const uint32_t (&names)[kTextureEntries]) {
  for (int i = 0; i < kTextureEntries; ++i) TextureNames[i] = static_cast<int32_t>(names[i]);
}

// Both ends are inclusive: a maximum of 9 allows the ten coordinates 0 to 9.
bool inExtents(int x, int y, int z) {
  return x >= 0 && x <= maxX && y >= 0 && y <= maxY && z >= 0 && z <= maxZ;
}

int allyOf(int slot) {
  if (!isPlayerSlot(slot)) return -1;
  // The partner is stored as slot + 1, so a zeroed record means no ally: 3 gives slot 2, while 0
  // or a number above kPlayerSlots gives -1.
  int partner = Alliance[slot].partner;
  return (partner >= 1 && partner <= kPlayerSlots) ? partner - 1 : -1;
}

const char* playerName(int slot) {
  if (!isPlayerSlot(slot)) return "Neutral";
  const char* name = PlayerNames[2 * slot];
  // A name with no terminator within its kNameSize bytes is shown as empty, since a caller would
  // otherwise read on into the next entry.
  return std::memchr(name, '\0', kNameSize) ? name : "";
}

// Drops the fraction toward zero, so 3.9 gives 3 and -3.9 gives -3, and clamps at the int32_t
// limits because casting a double outside them is undefined.
int32_t truncToInt(double v) {
  // NaN fails both comparisons below and would reach the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Cuts the text to fit and terminates it: with a size of 8, "Golgafrincham" becomes "Golgafr". A
// null `src` gives an empty string, and a size of 0 leaves `dst` untouched. The two buffers must
// not overlap, as memcpy() requires.
void copyText(char* dst, size_t size, const char* src) {
  if (size == 0) return;
  size_t n = src ? std::strlen(src) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(dst, src, n);
  dst[n] = '\0';
}
