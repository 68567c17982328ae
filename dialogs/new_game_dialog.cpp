/*
 * Offers the settings for a new game and stores them when the player confirms. The constructor
 * passes the defaults and the preferences file through the live game tables to obtain one
 * GameSetUp, then puts the running game's values back. The controls are filled from that copy, and
 * OK builds a new set from it and the controls, stores it in the tables, and then writes the
 * preferences and sets the grid extents. Cancelling therefore leaves the tables with the values
 * they had before.
 */
#include "dialogs/new_game_dialog.h"

#include <cstring>
#include <vector>

#include "state/preferences.h"
#include "toolkit/translate.h"

namespace {

// The personalities keep their names in every language.
const char* const kPlayerTypeNames[] = {trMark("No Player"), trMark("Human Player"), "Blade",
                                        "Doraperem",         "1010011010",           "Azrael",
                                        "Roderick"};

// The order of the names is the numbering of the player types, because onOk stores the item index
// as the type. Inserting a name in the middle would change the meaning of stored types.
std::vector<std::string> playerTypeItems() {
  std::vector<std::string> items;
  for (const char* name : kPlayerTypeNames) items.push_back(tr(name));
  return items;
}

// Ties a check box to its option through a pointer to member, so that building, filling and
// reading the boxes can each be one loop over the same table.
struct OptionBox {
  int id;
  const char* text;
  DialogRect rect;
  uint8_t GameOptions::*option;
};

const OptionBox kOptionBoxes[] = {
    {NewGameDialog::kNeutralProduceShipsId,
     trMark("Neutral Produce Ships"),
     {235, 20, 87, 10},
     &GameOptions::neutralProduceShips},
    {NewGameDialog::kUnknownTeritoryId,
     trMark("Unknown Teritory"),
     {235, 47, 72, 10},
     &GameOptions::unknownTeritory},
    {NewGameDialog::kExamineWrecksId,
     trMark("Examine Wrecks"),
     {235, 74, 69, 10},
     &GameOptions::examineWrecks},
    {NewGameDialog::kAlienAttacksId,
     trMark("Alien Attacks"),
     {235, 101, 57, 10},
     &GameOptions::alienAttacks},
    {NewGameDialog::kPlanetsCanRevoltId,
     trMark("Planets can revolt"),
     {235, 128, 73, 10},
     &GameOptions::planetsCanRevolt},
    {NewGameDialog::kPlain2DMapId,
     trMark("Plain 2D Map"),
     {235, 155, 57, 10},
     &GameOptions::plain2DMap},
    {NewGameDialog::kSimpleRulesId,
     trMark("Simple Rules"),
     {235, 182, 57, 10},
     &GameOptions::simpleRules},
};

}  // namespace

NewGameDialog::NewGameDialog() : Dialog("Dialog", 332, 245) {
  // The defaults and the file are read through the tables they belong to; the
  // running game gets its own values back until OK stores the new ones.
  const GameSetUp running = gameSetUpOfTables();
  // The defaults go first so that the preferences are laid over them; in the other order the
  // defaults would wipe out what was loaded.
  resetPreferenceDefaults();
  loadPreferences();
  offered_ = gameSetUpOfTables();
  // Has to follow the copy into offered_, since it overwrites the tables that copy is taken from.
  storeGameSetUp(running);

  for (int slot = 0; slot < kConfigurableSlots; ++slot) {
    // Each slot takes 45 units for two lines: slot 2 has its name at 95 and its planet at 115.
    int rowY = 5 + 45 * slot;
    add(ControlKind::Label, -1, formatted(tr("Player%d Name:"), slot + 1), {10, rowY + 3, 48, 8});
    add(ControlKind::Edit, kNameIds[2 * slot], "", {65, rowY, 40, 14}).maxLength = kMaxNameLength;
    add(ControlKind::Label, -1, formatted(tr("Player%d Planet:"), slot + 1),
        {10, rowY + 23, 50, 8});
    add(ControlKind::Edit, kNameIds[2 * slot + 1], "", {65, rowY + 20, 40, 14}).maxLength =
        kMaxNameLength;
  }
  for (int slot = 0; slot < kConfigurableSlots; ++slot)
    add(ControlKind::DropDown, kTypeIds[slot], "", {120, 15 + 45 * slot, 100, 75}).items =
        playerTypeItems();
  for (const OptionBox& box : kOptionBoxes)
    add(ControlKind::CheckBox, box.id, tr(box.text), box.rect);
  add(ControlKind::PushButton, kIdOk, "OK", {7, 222, 50, 14}).isDefault = true;
  add(ControlKind::PushButton, kIdCancel, tr("Abbrechen"), {275, 222, 50, 14});
}

void NewGameDialog::onInit() {
  for (const OptionBox& box : kOptionBoxes) setChecked(box.id, offered_.options.*box.option != 0);
  // A type the list does not hold shows no selection.
  for (int slot = 0; slot < kConfigurableSlots; ++slot)
    setSelection(kTypeIds[slot], offered_.types[slot]);
  // The length is bounded by kNameSize, so a name that fills its array without a terminator is not
  // read past its end.
  for (int entry = 0; entry < 2 * kConfigurableSlots; ++entry)
    setText(kNameIds[entry],
            std::string(offered_.names[entry], strnlen(offered_.names[entry], kNameSize)));
}

void NewGameDialog::onOk() {
  // Slots 4 and 5 keep what the file or the defaults gave them.
  GameSetUp chosen = offered_;
  // Writes exactly 1 or 0, whatever non-zero value the option had when it was offered.
  for (const OptionBox& box : kOptionBoxes) chosen.options.*box.option = checked(box.id) ? 1 : 0;
  for (int slot = 0; slot < kConfigurableSlots; ++slot) {
    int sel = selection(kTypeIds[slot]);
    // A list without a selection, as for a type it does not hold, is stored as no player instead
    // of a negative index forced into a byte.
    chosen.types[slot] = static_cast<uint8_t>(sel >= 0 ? sel : kNoPlayer);
  }
  for (int entry = 0; entry < 2 * kConfigurableSlots; ++entry)
    copyText(chosen.names[entry], text(kNameIds[entry]).c_str());

  // Stored, then the file and the extents.
  storeGameSetUp(chosen);
  // Neither this call nor the next is given the chosen values, so the store above must come before
  // both.
  savePreferences();
  setExtentsForOptions();
  endDialog(kIdOk);
}

bool runNewGameDialog() {
  NewGameDialog dialog;
  // Any way of closing other than OK counts as a refusal.
  return dialog.run() == kIdOk;
}
