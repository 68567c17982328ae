// The new game dialog of the "New" command: names, home planets and player
// types of slots 0 to 3 and the seven options, offered from the preferences
// file and written back to it on OK.
#pragma once

#include <cstdint>
#include <string>

#include "rules/new_game.h"
#include "state/game_state.h"
#include "toolkit/dialog.h"

// Runs the dialog. On OK the settings are stored in the game state, the
// preferences file is written and the grid extents are set; returns true.
// "Abbrechen" changes nothing; returns false. The caller asks before replacing
// a running game and generates the galaxy.
bool runNewGameDialog();

class NewGameDialog : public Dialog {
 public:
  // Edits of PlayerNames entries 0..7 (name, home planet of slots 0..3).
  static constexpr int kNameIds[2 * kConfigurableSlots] = {1005, 1006, 1007, 1008,
                                                           1012, 1013, 1014, 1015};
  // Player type lists of slots 0..3; the item index is the PlayerType value.
  static constexpr int kTypeIds[kConfigurableSlots] = {1000, 1001, 1002, 1003};
  static constexpr int kNeutralProduceShipsId = 1016;
  static constexpr int kUnknownTeritoryId = 1017;
  static constexpr int kExamineWrecksId = 1018;
  static constexpr int kAlienAttacksId = 1019;
  static constexpr int kPlanetsCanRevoltId = 1020;
  static constexpr int kPlain2DMapId = 1033;
  static constexpr int kSimpleRulesId = 1039;

  // Reads the defaults and the preferences file; the running game's tables are
  // left as they were.
  NewGameDialog();

  void onInit() override;
  void onOk() override;

 private:
  GameSetUp offered_;  // defaults overlaid with the preferences file
};
