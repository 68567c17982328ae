// The whole game lives in the fixed tables declared here. They have static storage
// duration, are zero at program start, and are read and written in place by every layer.
// The records are saved byte for byte, so their layouts are fixed and checked at compile time.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Sizes of the tables
// ---------------------------------------------------------------------------------------------

constexpr int kGridSide = 10;
constexpr int kSectorCount = 1000;
constexpr int kSectorIndexWords = (kSectorCount + 63) / 64;  // a bit per sector
constexpr int kViewsPerSector = 6;    // Galaxy: truth + 5 rounds of history; Intel: one per slot
constexpr int kSlotsPerSector = 150;  // fleets in flight towards one sector
constexpr int kPlayerSlots = 6;       // slots 0..3 configurable, 4 aliens, 5 robots
constexpr int kConfigurableSlots = 4;
constexpr int kAlienSlot = 4;
constexpr int kRobotSlot = 5;
constexpr int kFleetSides = 7;  // fleets entry 0 neutral, entry p + 1 slot p
constexpr int kEventEntries = 1024;
constexpr int kRoundMessages = 1000;  // entries 0..999 hold the messages of the current round
constexpr int kFarewellEntry = 1000;  // entries 1000..1003: "empire shattered" of slots 0..3
constexpr int kEventTextSize = 300;
constexpr int kNameSize = 21;  // player and home planet names: 20 characters + NUL
constexpr int kMaxNameLength = 20;
constexpr int kPlanetNameCount = 41;
constexpr int kPlanetCount = 40;
constexpr int kTextureEntries = 47;  // 0 unused, 1..44 planets, 45 background, 46 logo

constexpr int8_t kOwnerNeutral = -1;
constexpr int8_t kOwnerNone = -2;  // there never was a planet in the sector

// Player types stored in PlayerType.
enum PlayerKind : uint8_t {
  kNoPlayer = 0,
  kHumanPlayer = 1,
  kBlade = 2,
  kDoraperem = 3,
  kBinaryPlayer = 4,  // "1010011010"
  kAzrael = 5,
  kRoderick = 6,
};

// Production categories used by ProductionPlan::order.
enum ProductionCategory : uint8_t {
  kCatShips = 0,
  kCatDefenses = 1,
  kCatProduction = 2,
  kCatTechLevel = 3,
  kCatDestroyers = 4,
};

// ---------------------------------------------------------------------------------------------
// Records (byte-exact)
// ---------------------------------------------------------------------------------------------

// Ships of one side in a sector, a knowledge copy of them, or a fleet in flight.
struct Fleet {
  int32_t fighters;
  int32_t destroyers;  // one destroyer counts as five fighters
  int8_t combatRate;
  uint8_t pad0[7];
  double techLevel;   // sectors travelled per round
  uint8_t turnsLeft;  // in flight only: round steps until arrival (tested as signed)
  int8_t owner;       // -1 = none
  uint8_t pad1[6];
};
static_assert(sizeof(Fleet) == 32);
static_assert(offsetof(Fleet, fighters) == 0);
static_assert(offsetof(Fleet, destroyers) == 4);
static_assert(offsetof(Fleet, combatRate) == 8);
static_assert(offsetof(Fleet, techLevel) == 16);
static_assert(offsetof(Fleet, turnsLeft) == 24);
static_assert(offsetof(Fleet, owner) == 25);

using FleetSlot = Fleet;

// How a planet spends its production: four shares for order[0..3], the fifth takes the rest.
struct ProductionPlan {
  uint8_t shares[4];
  uint8_t order[5];  // ProductionCategory codes
  uint8_t absolute;  // 0 = shares are percent, 1 = absolute points
};
static_assert(sizeof(ProductionPlan) == 10);
static_assert(offsetof(ProductionPlan, shares) == 0);
static_assert(offsetof(ProductionPlan, order) == 4);
static_assert(offsetof(ProductionPlan, absolute) == 9);

// One sector as seen at one moment (Galaxy) or by one player (Intel).
struct SectorView {
  uint8_t hasPlanet;
  char name[23];
  double techLevel;
  double production;
  int32_t defenses;
  int8_t combatRate;
  uint8_t pad0[3];
  int32_t destroyerProgress;
  int32_t morale;
  int32_t textureId;  // GL texture name bound when the planet is drawn
  int8_t owner;       // slot 0..5, -1 neutral, -2 never a planet
  uint8_t pad1[3];
  Fleet ownerFleetCopy;       // Intel only: the owner's ships seen in orbit
  Fleet allyFleetCopy;        // Intel only: the owner's ally's ships seen in orbit
  Fleet fleets[kFleetSides];  // index owner + 1; 0 = neutral
  uint8_t infoAge;            // Intel only: rounds since this copy was refreshed
  ProductionPlan plan;
  uint8_t pad2[5];
};
static_assert(sizeof(SectorView) == 368);
static_assert(offsetof(SectorView, hasPlanet) == 0);
static_assert(offsetof(SectorView, name) == 1);
static_assert(offsetof(SectorView, techLevel) == 24);
static_assert(offsetof(SectorView, production) == 32);
static_assert(offsetof(SectorView, defenses) == 40);
static_assert(offsetof(SectorView, combatRate) == 44);
static_assert(offsetof(SectorView, destroyerProgress) == 48);
static_assert(offsetof(SectorView, morale) == 52);
static_assert(offsetof(SectorView, textureId) == 56);
static_assert(offsetof(SectorView, owner) == 60);
static_assert(offsetof(SectorView, ownerFleetCopy) == 64);
static_assert(offsetof(SectorView, allyFleetCopy) == 96);
static_assert(offsetof(SectorView, fleets) == 128);
static_assert(offsetof(SectorView, infoAge) == 352);
static_assert(offsetof(SectorView, plan) == 353);

// One event message: a visibility mask (bit p = shown to slot p) and its text.
struct EventMessage {
  uint8_t mask;
  char text[kEventTextSize];
};
static_assert(sizeof(EventMessage) == 301);
static_assert(offsetof(EventMessage, text) == 1);

// A slot's alliance. The bytes are signed.
struct AllianceRecord {
  int8_t partner;        // ally's slot + 1, 0 = no alliance
  int8_t shareGiven;     // percent of this slot's production handed to the partner
  int8_t shareReceived;  // percent of the partner's production this slot receives
};
static_assert(sizeof(AllianceRecord) == 3);

// The seven options of a game, one byte each (0 or 1).
struct GameOptions {
  uint8_t simpleRules;
  uint8_t plain2DMap;
  uint8_t neutralProduceShips;
  uint8_t unknownTeritory;
  uint8_t examineWrecks;
  uint8_t alienAttacks;
  uint8_t planetsCanRevolt;
};

// Bits of the packed option byte in the preferences and saved-game files.
constexpr uint8_t kFlagSimpleRules = 0x40;
constexpr uint8_t kFlagPlain2DMap = 0x20;
constexpr uint8_t kFlagNeutralProduceShips = 0x10;
constexpr uint8_t kFlagUnknownTeritory = 0x08;
constexpr uint8_t kFlagExamineWrecks = 0x04;
constexpr uint8_t kFlagAlienAttacks = 0x02;
constexpr uint8_t kFlagPlanetsCanRevolt = 0x01;

// Packs the options into the file byte (bit 0x80 always 0).
uint8_t packOptionFlags();
// Sets every option to 1 whose bit is set in `flags`; with `clearOthers` the others become 0.
void unpackOptionFlags(uint8_t flags, bool clearOthers);

constexpr int kPlanetNameLength = 20;

// What the running program keeps of the game beside the tables: whether a game runs, the
// planet names the new galaxy draws from, and each slot's AUTOMOVE fields (which the saved game
// holds). The screen's own values (camera, cursor, selections, panel texts, GL names) are the
// shell's screen record. One object for the whole run.
struct GameSession {
  uint8_t gameRunning;
  char PlanetNameTable[kPlanetNameCount][kPlanetNameLength];
  char autoMoveTarget[kConfigurableSlots][4];
  int32_t autoMoveFighters[kConfigurableSlots];
  int32_t autoMoveDestroyers[kConfigurableSlots];
};

// The GL texture name of each image (entries as in the texture table; 0 = none), which the new
// galaxy stores in each planet's view. Set by the screen once its images are loaded
// (rememberTextureNames); 0 in a program without a window and after resetGameState().
extern int32_t TextureNames[kTextureEntries];
void rememberTextureNames(const uint32_t (&names)[kTextureEntries]);

// ---------------------------------------------------------------------------------------------
// The tables. All are zero at start; resetGameState() returns them to the start-up state.
// ---------------------------------------------------------------------------------------------

// The true galaxy: view 0 is now, view k the state k round steps ago. Replaced by a new game
// or a load; changed by the turn engine.
extern SectorView Galaxy[kSectorCount][kViewsPerSector];
// Each slot's knowledge: view p of a sector is what slot p knows of it.
extern SectorView Intel[kSectorCount][kViewsPerSector];
// Fleets in flight, by destination sector. A slot is free when it holds no ships. Every writer
// of a slot also keeps the index of the slots in use exact (state/transit_index.h).
extern FleetSlot TransitTable[kSectorCount][kSlotsPerSector];
// Messages of the current round (0..999) and the farewells of slots 0..3 (1000..1003).
extern EventMessage EventQueue[kEventEntries];

// Entry 2p = name of slot p, entry 2p + 1 = its home planet.
extern char PlayerNames[2 * kPlayerSlots][kNameSize];
extern uint8_t PlayerType[kPlayerSlots];
extern int32_t homeX[kPlayerSlots], homeY[kPlayerSlots], homeZ[kPlayerSlots];
extern AllianceRecord Alliance[kPlayerSlots];
extern uint8_t allianceAllowed[kPlayerSlots];
// Alliances of human slots that ended since the last round step, which tells them:
// AllianceEnded[slot][partner] is 1 when the alliance of `slot` with `partner` ended. The saved
// game has no place for it; clearGameTables() clears it (a new galaxy, a load, the one reset).
extern uint8_t AllianceEnded[kPlayerSlots][kPlayerSlots];
extern ProductionPlan defaultPlans[kPlayerSlots];
extern GameOptions Options;

extern int32_t roundNumber;
// The last round of a game chosen to last a number of rounds (0 = none): the round step after
// it ends the game. No part of the saved game: a sidecar beside the .gam keeps it.
extern int32_t RoundLimit;
extern int8_t currentPlayer;  // whose turn it is; -1 right after a galaxy is generated

// Whom this screen shows, apart from whose turn it is. In hot-seat every player sits at the
// one screen and the local player follows the turn; a client of a game across machines has a
// slot of its own, shown while the others move. Not saved; resetGameState() sets hot-seat.
struct LocalSeat {
  uint8_t followsTurn;  // 1: the local player is currentPlayer
  int8_t slot;          // the local player while followsTurn is 0
};
extern LocalSeat Seat;
// The slot this screen shows: what may be drawn, listed and told asks this one.
inline int localPlayer() {
  return Seat.followsTurn ? currentPlayer : Seat.slot;
}
extern int32_t maxX, maxY, maxZ;
extern uint8_t softwareRenderer;
extern int32_t frameTime;        // ms since the previous tick
extern int32_t framesPerSecond;  // ticks counted in the last full second
extern int32_t windowWidth, windowHeight;

extern GameSession Session;

// The state of the message walk of GameMode 4. One record for the whole program; not saved.
struct EventDisplayState {
  char lastText[kEventTextSize];  // the text shown last
  uint8_t busy;                   // 1 while the dialog is open
  int32_t nextIndex;              // next entry to examine
};
// Reset by resetGameState() and at program start (resetEventDisplay()); the walk resets it
// when it ends.
extern EventDisplayState EventDisplay;
// Clears the message walk: nothing shown yet, not busy, the scan at entry 0.
void resetEventDisplay();

// The 41 planet names, in table order.
extern const char* const kPlanetNames[kPlanetNameCount];
// Default player and home planet names, by PlayerNames entry.
extern const char* const kDefaultPlayerNames[2 * kPlayerSlots];

// ---------------------------------------------------------------------------------------------
// Helpers shared by every layer
// ---------------------------------------------------------------------------------------------

// Zeroes every table, clears the message walk (EventDisplay) and applies the start-up values
// of the session (planet names, extents 9/9/9). Does not seed the random generator. The
// screen's modes and input are the shell's screen record, not reset here. SendFleet
// (dialogs/send_fleet_dialog.h) is not among them.
void resetGameState();
// Zeroes the tables of one game: Galaxy, Intel, TransitTable (and its index), EventQueue,
// Alliance, allianceAllowed and AllianceEnded (part of resetGameState(); a new galaxy starts
// with it).
void clearGameTables();
// Start-up values of the GameSession alone (called by resetGameState()).
void initGameSession();

inline int sectorNumber(int x, int y, int z) {
  return 100 * x + 10 * y + z;
}
inline int sectorX(int s) {
  return s / 100;
}
inline int sectorY(int s) {
  return (s / 10) % 10;
}
inline int sectorZ(int s) {
  return s % 10;
}
// True when the digits lie within the current grid extents.
bool inExtents(int x, int y, int z);

// True when `slot` is a player slot 0..5 (a safe index into the player tables).
inline bool isPlayerSlot(int slot) {
  return slot >= 0 && slot < kPlayerSlots;
}
// The slot whose camera and panel settings apply now: the local player for slots 0..3; the
// aliens, the robots and "no slot yet" (-1) use slot 0's settings.
inline int sessionSlot() {
  const int p = localPlayer();
  return (p >= 0 && p < kConfigurableSlots) ? p : 0;
}
// fleets index of an owner byte, or -1 when the owner has no entry (owner -2 or garbage).
inline int fleetIndexOf(int owner) {
  return (owner >= -1 && owner < kPlayerSlots) ? owner + 1 : -1;
}
// The partner slot of `slot` (0..5), or -1 when it has none or the byte is out of range.
int allyOf(int slot);

// The name shown for an owner: the slot's player name, "Neutral" for any owner that is not a
// player slot, "" for a name that lacks its NUL inside its entry.
const char* playerName(int slot);

// Ship strength: fighters + 5 destroyers.
inline int32_t strengthOf(const Fleet& f) {
  return f.fighters + 5 * f.destroyers;
}

// Every float-to-integer conversion of the game: truncates toward zero, NaN gives 0 and
// values outside the int32 range saturate.
int32_t truncToInt(double v);

// Copies `src` into a fixed text of `size` bytes, cut to fit and always NUL-terminated.
void copyText(char* dst, size_t size, const char* src);
template <size_t N>
inline void copyText(char (&dst)[N], const char* src) {
  copyText(dst, N, src);
}
// Forces a NUL inside a fixed text read from outside.
template <size_t N>
inline void terminateText(char (&text)[N]) {
  text[N - 1] = '\0';
}

// Calls visit(address, size) for every table of the game: what a saved game holds (the AUTOMOVE
// fields and whether a game runs among it) and the alliances ended since the last round step.
template <typename Visit>
void forEachGameTable(Visit visit) {
  visit(Galaxy, sizeof Galaxy);
  visit(Intel, sizeof Intel);
  visit(TransitTable, sizeof TransitTable);
  visit(EventQueue, sizeof EventQueue);
  visit(PlayerNames, sizeof PlayerNames);
  visit(PlayerType, sizeof PlayerType);
  visit(homeX, sizeof homeX);
  visit(homeY, sizeof homeY);
  visit(homeZ, sizeof homeZ);
  visit(Alliance, sizeof Alliance);
  visit(allianceAllowed, sizeof allianceAllowed);
  visit(AllianceEnded, sizeof AllianceEnded);
  visit(defaultPlans, sizeof defaultPlans);
  visit(&Options, sizeof Options);
  visit(&roundNumber, sizeof roundNumber);
  visit(&currentPlayer, sizeof currentPlayer);
  visit(&maxX, sizeof maxX);
  visit(&maxY, sizeof maxY);
  visit(&maxZ, sizeof maxZ);
  visit(Session.autoMoveTarget, sizeof Session.autoMoveTarget);
  visit(Session.autoMoveFighters, sizeof Session.autoMoveFighters);
  visit(Session.autoMoveDestroyers, sizeof Session.autoMoveDestroyers);
  visit(&Session.gameRunning, sizeof Session.gameRunning);
}

// gameRand() and its test hooks are in state/game_rand.h.
