#include "state/saved_game.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "state/game_state.h"
#include "state/gzip_file.h"
#include "state/queries.h"
#include "state/transit_index.h"
#include "state/view_changes.h"

// The tables are dumped as they lie in memory; the file format is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// The items of the file, in order. `table` is where the item lives in the running game;
// the magic and the option flags have no table of their own.
struct SavedItem {
  void* table;
  size_t size;
};
enum Item {
  kItemMagic,
  kItemEvents,
  kItemNames,
  kItemTypes,
  kItemFlags,
  kItemCurrentPlayer,
  kItemDefaultPlans,
  kItemIntel,
  kItemGalaxy,
  kItemTransit,
  kItemAlliances,
  kItemTypesAgain,
  kItemRound,
  kItemHomeX,
  kItemHomeY,
  kItemHomeZ,
  kItemAutoMoveTargets,
  kItemAutoMoveFighters,
  kItemAutoMoveDestroyers,
  kItemAllianceAllowed,
  kItemCount
};

constexpr std::array<size_t, kItemCount> kItemSizes = {
    kSavedGameMagicSize,
    sizeof EventQueue,
    sizeof PlayerNames,
    sizeof PlayerType,
    1,  // option flags
    sizeof currentPlayer,
    sizeof defaultPlans,
    sizeof Intel,
    sizeof Galaxy,
    sizeof TransitTable,
    sizeof Alliance,
    sizeof PlayerType,
    sizeof roundNumber,
    sizeof homeX,
    sizeof homeY,
    sizeof homeZ,
    sizeof Session.autoMoveTarget,
    sizeof Session.autoMoveFighters,
    sizeof Session.autoMoveDestroyers,
    sizeof allianceAllowed,
};

constexpr size_t itemOffset(int item) {
  size_t offset = 0;
  for (int i = 0; i < item; ++i) offset += kItemSizes[i];
  return offset;
}
static_assert(itemOffset(kItemCount) == kSavedGameSize);
static_assert(kItemSizes[kItemEvents] == 308224 && kItemSizes[kItemIntel] == 2208000 &&
              kItemSizes[kItemTransit] == 4800000);
static_assert(kItemSizes[kItemAutoMoveTargets] == 16 && kItemSizes[kItemAutoMoveFighters] == 16 &&
              kItemSizes[kItemAutoMoveDestroyers] == 16);

std::array<SavedItem, kItemCount> savedItems() {
  std::array<void*, kItemCount> tables = {
      nullptr,
      EventQueue,
      PlayerNames,
      PlayerType,
      nullptr,
      &currentPlayer,
      defaultPlans,
      Intel,
      Galaxy,
      TransitTable,
      Alliance,
      PlayerType,
      &roundNumber,
      homeX,
      homeY,
      homeZ,
      Session.autoMoveTarget,
      Session.autoMoveFighters,
      Session.autoMoveDestroyers,
      allianceAllowed,
  };
  std::array<SavedItem, kItemCount> items;
  for (int i = 0; i < kItemCount; ++i) items[i] = SavedItem{tables[i], kItemSizes[i]};
  return items;
}

// ---------------------------------------------------------------------------------------------
// Checks of the content. Records are copied out of the buffer, which has no alignment.

template <typename T>
T recordAt(const uint8_t* data, size_t offset) {
  T record;
  std::memcpy(&record, data + offset, sizeof record);
  return record;
}

bool terminatedWithin(const uint8_t* text, size_t size) {
  return std::memchr(text, '\0', size) != nullptr;
}

bool isOwnerByte(int owner) {
  return owner >= kOwnerNone && owner < kPlayerSlots;
}
bool isPlayerTypeByte(int type) {
  return type >= kNoPlayer && type <= kRoderick;
}
bool isDigit(int32_t v) {
  return v >= 0 && v < kGridSide;
}

// Every text of `count` entries of `size` bytes each, starting at `offset` + `skip`, holds its
// terminator.
bool textsTerminated(const uint8_t* data, size_t offset, int count, size_t stride, size_t skip,
                     size_t size) {
  for (int i = 0; i < count; ++i)
    if (!terminatedWithin(data + offset + i * stride + skip, size)) return false;
  return true;
}

// One grid of sector views (Intel or Galaxy): names terminated, owners of the planet and of
// every fleet record within -2..5.
const char* checkViews(const uint8_t* data, size_t offset) {
  for (int i = 0; i < kSectorCount * kViewsPerSector; ++i) {
    SectorView v = recordAt<SectorView>(data, offset + i * sizeof(SectorView));
    if (!terminatedWithin(reinterpret_cast<const uint8_t*>(v.name), sizeof v.name))
      return "a planet name is not terminated";
    if (!isOwnerByte(v.owner)) return "a planet owner is out of range";
    if (!isOwnerByte(v.ownerFleetCopy.owner) || !isOwnerByte(v.allyFleetCopy.owner))
      return "a fleet owner is out of range";
    for (const Fleet& f : v.fleets)
      if (!isOwnerByte(f.owner)) return "a fleet owner is out of range";
  }
  return nullptr;
}

// Fleets in flight: owners -1..5; a slot with ships belongs to a player slot and has not a
// negative number of turns left (it would never arrive).
const char* checkTransit(const uint8_t* data, size_t offset) {
  for (int i = 0; i < kSectorCount * kSlotsPerSector; ++i) {
    Fleet f = recordAt<Fleet>(data, offset + i * sizeof(Fleet));
    bool inFlight = !isEmptyFleet(f);
    if (f.owner < kOwnerNeutral || f.owner >= kPlayerSlots || (inFlight && f.owner < 0))
      return "the owner of a fleet in flight is out of range";
    if (inFlight && static_cast<int8_t>(f.turnsLeft) < 0)
      return "a fleet in flight has a negative travel time";
  }
  return nullptr;
}

const char* checkContent(const uint8_t* data) {
  if (!textsTerminated(data, itemOffset(kItemEvents), kEventEntries, sizeof(EventMessage),
                       offsetof(EventMessage, text), kEventTextSize))
    return "an event message is not terminated";
  if (!textsTerminated(data, itemOffset(kItemNames), 2 * kPlayerSlots, kNameSize, 0, kNameSize))
    return "a player name is not terminated";
  for (int item : {kItemTypes, kItemTypesAgain})
    for (int p = 0; p < kPlayerSlots; ++p)
      if (!isPlayerTypeByte(data[itemOffset(item) + p])) return "a player type is out of range";
  if (!isPlayerSlot(static_cast<int8_t>(data[itemOffset(kItemCurrentPlayer)])))
    return "the current player is out of range";
  if (const char* problem = checkViews(data, itemOffset(kItemIntel))) return problem;
  if (const char* problem = checkViews(data, itemOffset(kItemGalaxy))) return problem;
  if (const char* problem = checkTransit(data, itemOffset(kItemTransit))) return problem;
  for (int p = 0; p < kPlayerSlots; ++p) {
    int partner =
        static_cast<int8_t>(data[itemOffset(kItemAlliances) + p * sizeof(AllianceRecord)]);
    if (partner < 0 || partner > kPlayerSlots) return "an alliance partner is out of range";
  }
  if (recordAt<int32_t>(data, itemOffset(kItemRound)) < 0) return "the round number is negative";
  for (int p = 0; p < kPlayerSlots; ++p) {
    int32_t x = recordAt<int32_t>(data, itemOffset(kItemHomeX) + 4 * p);
    int32_t y = recordAt<int32_t>(data, itemOffset(kItemHomeY) + 4 * p);
    int32_t z = recordAt<int32_t>(data, itemOffset(kItemHomeZ) + 4 * p);
    if (!(x == -1 || isDigit(x)) || !isDigit(y) || !isDigit(z))
      return "a home sector is out of range";
  }
  if (!textsTerminated(data, itemOffset(kItemAutoMoveTargets), kConfigurableSlots, 4, 0, 4))
    return "an AUTOMOVE target is not terminated";
  return nullptr;
}

bool magicMatches(const uint8_t* data, size_t size) {
  size_t n = size < kSavedGameMagicSize ? size : kSavedGameMagicSize;
  return std::memcmp(data, kSavedGameMagic, n) == 0;
}

// Hands the 20 items of the running game to `sink` in file order: one write per item, the
// option flags as one byte.
template <typename Sink>
void emitItems(Sink& sink) {
  const std::array<SavedItem, kItemCount> items = savedItems();
  for (int i = 0; i < kItemCount; ++i) {
    if (i == kItemMagic)
      sink.write(kSavedGameMagic, kSavedGameMagicSize);
    else if (i == kItemFlags)
      sink.putByte(packOptionFlags());
    else
      sink.write(items[i].table, items[i].size);
  }
}

// A sink that fills a buffer of kSavedGameSize bytes.
struct MemorySink {
  uint8_t* out;
  bool write(const void* data, size_t size) {
    std::memcpy(out, data, size);
    out += size;
    return true;
  }
  bool putByte(uint8_t byte) {
    *out++ = byte;
    return true;
  }
};

}  // namespace

void serializeGame(uint8_t* out) {
  MemorySink sink{out};
  emitItems(sink);
}

SavedGameVerdict validateSavedGame(const uint8_t* data, size_t size) {
  if (!magicMatches(data, size)) return {SavedGameCheck::kWrongMagic, ""};
  if (size != kSavedGameSize) return {SavedGameCheck::kWrongLength, ""};
  if (const char* problem = checkContent(data)) return {SavedGameCheck::kOutOfRange, problem};
  return {SavedGameCheck::kOk, ""};
}

void applySavedGame(const uint8_t* data) {
  const std::array<SavedItem, kItemCount> items = savedItems();
  size_t offset = 0;
  for (int i = 0; i < kItemCount; ++i) {
    if (i == kItemFlags)
      unpackOptionFlags(data[offset], true);
    else if (i != kItemMagic)
      std::memcpy(items[i].table, data + offset, items[i].size);
    offset += items[i].size;
  }
  // Ended alliances not yet told belong to the game that was running.
  std::memset(AllianceEnded, 0, sizeof AllianceEnded);
  rebuildTransitIndex();
  forgetViewChanges();
  maxX = kGridSide - 1;
  maxY = kGridSide - 1;
  maxZ = Options.plain2DMap ? 0 : kGridSide - 1;
  Session.gameRunning = 1;
}

bool writeSavedGame(const std::string& path) {
  GzipFileWriter file(path);
  emitItems(file);
  return file.commit();
}

LoadResult loadSavedGame(const std::string& path) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kSavedGameSize]);
  GzipReadResult read = readGzipFile(path, buffer.get(), kSavedGameSize);
  if (read.status == GzipReadStatus::kCannotOpen) return {LoadOutcome::kCannotOpen, ""};
  if (!magicMatches(buffer.get(), read.size)) return {LoadOutcome::kWrongMagic, ""};
  if (read.status != GzipReadStatus::kOk) return {LoadOutcome::kDamaged, ""};
  SavedGameVerdict verdict = validateSavedGame(buffer.get(), read.size);
  switch (verdict.check) {
    case SavedGameCheck::kOk:
      break;
    case SavedGameCheck::kWrongMagic:
      return {LoadOutcome::kWrongMagic, ""};
    case SavedGameCheck::kWrongLength:
      return {LoadOutcome::kDamaged, ""};
    case SavedGameCheck::kOutOfRange:
      return {LoadOutcome::kOutOfRange, verdict.problem};
  }
  applySavedGame(buffer.get());
  return {LoadOutcome::kLoaded, ""};
}

std::string loadFailureMessage(const LoadResult& result, const std::string& path) {
  switch (result.outcome) {
    case LoadOutcome::kLoaded:
      return "";
    case LoadOutcome::kCannotOpen:
      return "The file " + path + " could not be opened.";
    case LoadOutcome::kWrongMagic:
      return "Not an VORQUENDALITHSAR game file!";
    case LoadOutcome::kDamaged:
      return "The saved game " + path + " is incomplete or damaged. It was not loaded.";
    case LoadOutcome::kOutOfRange:
      return "The saved game " + path + " is damaged (" + result.problem + "). It was not loaded.";
  }
  return "";
}
