// The send-fleet dialog of GameMode 7: asks how many ships to send.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "rules/fleet_forecast.h"
#include "state/game_state.h"
#include "toolkit/dialog.h"

// Handed between the map screen (which fills it and launches) and the dialog (which asks).
// The table belongs to the dialogs, above state/, so resetGameState() does not clear it:
// initialiseProgramState() clears it at program start, the dialog fills it, the map screen
// clears `pending` when it launches, and tests that use it call resetSendFleetRequest().
struct SendFleetRequest {
  int32_t fightersToSend;
  int32_t destroyersToSend;
  char fromName[kNameSize];  // the source as the current player knows it, at most 20 characters
  char toName[kNameSize];    // the destination, likewise
  int32_t fightersAvailable;
  int32_t destroyersAvailable;
  int32_t sourceX, sourceY, sourceZ;  // the selected source and target, digits 0..9 each
  int32_t targetX, targetY, targetZ;
  uint8_t pending;    // the dialog has returned since the last map-screen frame
  uint8_t cancelled;  // it returned through its Cancel button: nothing to send, the source stays
};
extern SendFleetRequest SendFleet;
// Clears the whole request: no numbers, no names, not pending.
void resetSendFleetRequest();

// The dialog of GameMode 7: runs it and fills SendFleet (numbers within 0..available, pending
// set; after Cancel no numbers and cancelled set). The shell then leaves the mode and switches
// depth testing back on, since this layer makes no GL call.
void runSendFleetDialog();

// "Send Fleet": two read-only names, the available counts and two numbers to send, each bound
// to an up-down control limited to 0..available. Below them two lines tell the arrival round
// and the chance to take the target, when a forecast is given, and a third the chance of the
// fleet together with the sender's fleets in flight that arrive there in the same round.
class SendFleetDialog : public Dialog {
 public:
  static constexpr int kFromId = 1053;
  static constexpr int kToId = 1054;
  static constexpr int kFightersAvailableId = 1055;
  static constexpr int kFightersId = 1056;
  static constexpr int kDestroyersAvailableId = 1057;
  static constexpr int kDestroyersId = 1013;
  static constexpr int kFightersSpinId = 1058;
  static constexpr int kDestroyersSpinId = 1059;
  static constexpr int kArrivalId = 1060;  // "Arrives in round N"
  static constexpr int kChanceId = 1061;   // "Chance to take it: NN %", or nothing
  static constexpr int kJointId = 1062;    // the chance with own fleets of the same round
  // The Cancel button: the dialog returns it and sends nothing. Escape and the close box are
  // not it: they return kIdCancel and, like OK, send the numbers typed.
  static constexpr int kCancelId = 1063;

  // The forecast for the numbers to send (fighters, destroyers).
  using Forecast = std::function<FleetForecast(int, int)>;

  SendFleetDialog(const std::string& fromName, const std::string& toName, int fightersAvailable,
                  int destroyersAvailable);

  // Without a forecast the two lines stay empty.
  void setForecast(Forecast forecast) { forecast_ = std::move(forecast); }
  // The order the numbers make: `slot` sends from sector `from` to sector `to`. While the
  // order would be refused, OK is greyed out and the forecast lines give way to the sentence
  // that says why. Without an order nothing is checked.
  void setOrder(int slot, int from, int to);

  void onInit() override;
  void onEditChanged(int id) override;
  void onOk() override;
  void onCommand(int id) override;

  int fightersToSend() const { return fightersToSend_; }
  int destroyersToSend() const { return destroyersToSend_; }

 private:
  // Reads both numbers from their edits. Text that is not a whole number is refused with a
  // message box and the field keeps its previous value; an empty field counts as 0 and a
  // negative number is taken as 0.
  void readFields();
  // Shows every value in its control.
  void fillControls();
  // Shows the forecast for the numbers to send now.
  void showForecast();
  // Shows whether the order of the numbers to send now would be refused, else the forecast.
  void showVerdict();

  std::string fromName_, toName_;
  int fightersAvailable_, destroyersAvailable_;
  int fightersToSend_ = 0;
  int destroyersToSend_ = 0;
  bool handlersEnabled_ = false;  // set at the end of onInit
  Forecast forecast_;
  int orderSlot_ = -1;  // -1: no order to check
  int orderFrom_ = 0, orderTo_ = 0;
};

// The two forecast lines for `forecast`: "Arrives in round N", and "Chance to take it: NN %"
// or "" when there is nothing to take.
std::string arrivalText(const FleetForecast& forecast);
std::string chanceText(const FleetForecast& forecast);
// "Together with the N fleets arriving in round R: NN %" ("the fleet" for one), or "" when no
// own fleet in flight arrives with it or there is nothing to take.
std::string jointText(const FleetForecast& forecast);
