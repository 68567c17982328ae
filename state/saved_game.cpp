/*
 * Writes the running game's tables as one fixed-size byte stream and reads them back. The item
 * list with its sizes and addresses drives both directions: emitItems() walks it into a memory
 * buffer or a compressed file, and applySavedGame() walks it from a buffer into the live tables.
 * Loading decompresses into a separate buffer and validates it before the first table is touched,
 * so a refused file leaves the running game as it was. Saving with sidecars stages them under a
 * tie to the new file's bytes, commits the game and then moves them into place.
 */
#include "state/saved_game.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include "state/fleet_origins.h"
#include "state/game_state.h"
#include "state/gzip_file.h"
#include "state/queries.h"
#include "state/regular_file.h"
#include "state/transit_index.h"
#include "state/value_ranges.h"
#include "state/view_changes.h"

// The tables are dumped as they lie in memory; the file format is little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

// Larger files are not saved games of ours: a plain (uncompressed) one is the largest.
constexpr size_t kMaxSavedGameFile = kSavedGameSize + 4096;

// The items of the file, in order. `table` is where the item lives in the running game;
// the magic and the option flags have no table of their own.
struct SavedItem {
  void* table;
  size_t size;
};
// The order here is the order in the file. kItemSizes and savedItems() are indexed by these
// values, so a new item must be added at the same position in all three, and the file format
// changes with it.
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

// Sums the sizes of the items before this one: itemOffset(kItemNames) is kSavedGameMagicSize +
// 308224. Passing kItemCount gives the size of the whole stream.
constexpr size_t itemOffset(int item) {
  size_t offset = 0;
  for (int i = 0; i < item; ++i) offset += kItemSizes[i];
  return offset;
}
// A table that changes size stops the build here instead of quietly changing the file format. Two
// swapped entries would still pass, as the sum stays the same.
static_assert(itemOffset(kItemCount) == kSavedGameSize);
static_assert(kItemSizes[kItemEvents] == 308224 && kItemSizes[kItemIntel] == 2208000 &&
              kItemSizes[kItemTransit] == 4800000);
static_assert(kItemSizes[kItemAutoMoveTargets] == 16 && kItemSizes[kItemAutoMoveFighters] == 16 &&
              kItemSizes[kItemAutoMoveDestroyers] == 16);

// The null entries belong to the magic and the option flags; code that walks the list must handle
// these two before it uses the address. PlayerType appears twice because the file holds it twice,
// so on loading the second copy is the one that stays.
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

// Every text of `count` entries of `size` bytes each, starting at `offset` + `skip`, holds its
// terminator.
bool textsTerminated(const uint8_t* data, size_t offset, int count, size_t stride, size_t skip,
                     size_t size) {
  // The stride steps from record to record and skip reaches the text inside it. For names the
  // stride is 21 and skip is 0, so entry 2 is searched from offset + 42 to offset + 62.
  for (int i = 0; i < count; ++i)
    if (!terminatedWithin(data + offset + i * stride + skip, size)) return false;
  return true;
}

// Every sector view of one grid (Intel or Galaxy).
const char* checkViews(const uint8_t* data, size_t offset, bool galaxy, bool flatMap) {
  for (int s = 0; s < kSectorCount; ++s)
    for (int k = 0; k < kViewsPerSector; ++k) {
      SectorView v = recordAt<SectorView>(data, offset + (s * kViewsPerSector + k) * sizeof v);
      ViewKind kind =
          !galaxy ? ViewKind::kKnowledge : (k == 0 ? ViewKind::kPresent : ViewKind::kHistory);
      if (const char* problem = sectorViewProblem(v, kind)) return problem;
      if (galaxy && k == 0 && flatMap)
        if (const char* problem = flatMapProblem(s, v)) return problem;
    }
  return nullptr;
}

const char* checkTransit(const uint8_t* data, size_t offset, bool flatMap) {
  for (int s = 0; s < kSectorCount; ++s)
    for (int i = 0; i < kSlotsPerSector; ++i) {
      Fleet f = recordAt<Fleet>(data, offset + (s * kSlotsPerSector + i) * sizeof f);
      if (const char* problem = transitSlotProblem(f)) return problem;
      if (flatMap)
        if (const char* problem = flatMapSlotProblem(s, f)) return problem;
    }
  return nullptr;
}

template <int Item, typename T, size_t N>
void copyItem(const uint8_t* data, T (&out)[N]) {
  // N comes from the destination, so an array of the wrong length for the item fails to compile
  // instead of reading into the next item.
  static_assert(sizeof out == kItemSizes[Item]);
  std::memcpy(out, data + itemOffset(Item), sizeof out);
}

// Returns the first problem found, or nullptr. It reads at fixed offsets without looking at a
// length, so the caller must have made sure that data holds kSavedGameSize bytes.
const char* checkContent(const uint8_t* data) {
  if (!textsTerminated(data, itemOffset(kItemEvents), kEventEntries, sizeof(EventMessage),
                       offsetof(EventMessage, text), kEventTextSize))
    return "an event message is not terminated";
  if (!textsTerminated(data, itemOffset(kItemNames), 2 * kPlayerSlots, kNameSize, 0, kNameSize))
    return "a player name is not terminated";

  uint8_t types[kPlayerSlots], typesAgain[kPlayerSlots], allowed[kPlayerSlots];
  int32_t homes[3][kPlayerSlots], autoFighters[kConfigurableSlots],
      autoDestroyers[kConfigurableSlots];
  copyItem<kItemTypes>(data, types);
  copyItem<kItemTypesAgain>(data, typesAgain);
  copyItem<kItemAllianceAllowed>(data, allowed);
  copyItem<kItemHomeX>(data, homes[0]);
  copyItem<kItemHomeY>(data, homes[1]);
  copyItem<kItemHomeZ>(data, homes[2]);
  copyItem<kItemAutoMoveFighters>(data, autoFighters);
  copyItem<kItemAutoMoveDestroyers>(data, autoDestroyers);
  const uint8_t flags = data[itemOffset(kItemFlags)];
  const GameScalars scalars{types,
                            typesAgain,
                            flags,
                            static_cast<int8_t>(data[itemOffset(kItemCurrentPlayer)]),
                            recordAt<int32_t>(data, itemOffset(kItemRound)),
                            homes[0],
                            homes[1],
                            homes[2],
                            autoFighters,
                            autoDestroyers,
                            allowed};
  if (const char* problem = scalarsProblem(scalars)) return problem;
  for (int p = 0; p < kPlayerSlots; ++p) {
    const size_t at = itemOffset(kItemDefaultPlans) + p * sizeof(ProductionPlan);
    if (const char* problem = planProblem(recordAt<ProductionPlan>(data, at))) return problem;
    const size_t record = itemOffset(kItemAlliances) + p * sizeof(AllianceRecord);
    if (const char* problem = allianceProblem(recordAt<AllianceRecord>(data, record)))
      return problem;
  }

  // The setting is taken from the file's own flags; Options still describes the running game at
  // this point.
  const bool flatMap = (flags & kFlagPlain2DMap) != 0;
  if (const char* problem = checkViews(data, itemOffset(kItemIntel), false, flatMap))
    return problem;
  if (const char* problem = checkViews(data, itemOffset(kItemGalaxy), true, flatMap))
    return problem;
  if (const char* problem = checkTransit(data, itemOffset(kItemTransit), flatMap)) return problem;
  if (!textsTerminated(data, itemOffset(kItemAutoMoveTargets), kConfigurableSlots, 4, 0, 4))
    return "an AUTOMOVE target is not terminated";
  return nullptr;
}

bool magicMatches(const uint8_t* data, size_t size) {
  // A short input is compared over the bytes it has, so a cut file of ours is reported as damaged
  // and not as foreign. With size 0 nothing is compared and the result is true.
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
  // The magic comes first so that a foreign file of any length gets that verdict; the length comes
  // next because checkContent() depends on it.
  if (!magicMatches(data, size)) return {SavedGameCheck::kWrongMagic, ""};
  if (size != kSavedGameSize) return {SavedGameCheck::kWrongLength, ""};
  if (const char* problem = checkContent(data)) return {SavedGameCheck::kOutOfRange, problem};
  return {SavedGameCheck::kOk, ""};
}

// Overwrites the live tables without any check, so data must have passed validateSavedGame().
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
  // The index is derived from TransitTable, and the fleet origins and view changes are not among
  // the saved items, so what the old game left in them must go once the tables are replaced.
  rebuildTransitIndex();
  clearFleetOrigins();
  forgetViewChanges();
  maxX = kGridSide - 1;
  maxY = kGridSide - 1;
  // Options already holds the loaded flags here, since the loop unpacked them; moving this above
  // the loop would size the map by the previous game's setting.
  maxZ = Options.plain2DMap ? 0 : kGridSide - 1;
  Session.gameRunning = 1;
}

bool writeSavedGame(const std::string& path) {
  GzipFileWriter file(path);
  emitItems(file);
  return file.commit();
}

SavedPair writeSavedGameWith(const std::string& path, const std::vector<SidecarFile>& sidecars,
                             WriteRule rule) {
  SavedPair done;
  // A staged sidecar of the game still in place (a save killed before it was renamed) is put
  // in place first, so that a failure of this write cannot lose it.
  std::string old;
  if (!sidecars.empty() && readRegularFile(path, kMaxSavedGameFile, old) == FileRead::kOk) {
    const GameTie oldTie = gameTieOf(old.data(), old.size());
    for (const SidecarFile& sidecar : sidecars) placeStagedSidecar(sidecar.path, oldTie);
  }
  GzipFileWriter file(path, rule);
  emitItems(file);
  std::string bytes;
  // The tie is computed from the finished bytes, so the sidecars cannot be staged earlier. Staging
  // also has to come before commit(): a process stopped between commit and placing then leaves a
  // staged sidecar that the next save can put in place.
  if (!file.finish(bytes)) return done;
  const GameTie tie = gameTieOf(bytes.data(), bytes.size());
  std::vector<bool> staged;
  for (const SidecarFile& sidecar : sidecars)
    staged.push_back(stageSidecar(sidecar.path, tie, sidecar.content));
  if (!file.commit()) {
    for (const SidecarFile& sidecar : sidecars) dropStagedSidecar(sidecar.path);
    return done;
  }
  // From here the game itself is saved; a sidecar that fails clears its own flag and is listed,
  // without turning the save into a failure.
  done.game = true;
  done.sidecars = true;
  for (size_t i = 0; i < sidecars.size(); ++i)
    if (!placeSidecar(sidecars[i].path, staged[i])) {
      done.sidecars = false;
      done.failed.push_back(sidecars[i].path);
    }
  return done;
}

LoadResult loadSavedGame(const std::string& path) {
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kSavedGameSize]);
  GzipReadResult read = readGzipFile(path, buffer.get(), kSavedGameSize);
  if (read.status == GzipReadStatus::kCannotOpen) return {LoadOutcome::kCannotOpen, ""};
  // Tested before the read status, so that a foreign file which also fails to read in full is
  // reported as foreign. The buffer starts uninitialised, and read.size limits the comparison to
  // bytes that were filled.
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
  return {LoadOutcome::kLoaded, "", read.file};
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
  // The switch has no default, so a compiler can warn when an outcome is added without a message.
  return "";
}
