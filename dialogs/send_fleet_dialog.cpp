/*
 * Asks how many fighters and destroyers to send and leaves the answer in the global SendFleet;
 * nothing is launched here. runSendFleetDialog builds the dialog from that request, attaches the
 * forecast function and the order before run, and writes the numbers back afterwards. Inside, an
 * edit passes from readFields through the cap on available ships to showVerdict, which shows
 * either the reason for a refusal or the forecast. The two share a label, so the check comes
 * before the forecast.
 */
#include "dialogs/send_fleet_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "dialogs/order_check.h"
#include "state/game_state.h"

SendFleetRequest SendFleet;

// Zeroed digits still pass requestSectorsValid, since 0 is a valid coordinate, so a cleared
// request is not the same as one without sectors.
void resetSendFleetRequest() {
  std::memset(&SendFleet, 0, sizeof SendFleet);
}

namespace {

constexpr int kLabelX = 7;
constexpr int kFieldX = 76;
constexpr int kFieldW = 40;
constexpr int kFieldH = 14;
constexpr int kLabelW = 68;
constexpr int kLabelH = 8;
// Reaches the right edge shared by the fields and the spin buttons: 7 + 109, 76 + 40 and 106 + 10
// all give 116.
constexpr int kForecastW = 109;

const char kNotANumber[] = "Please enter a whole number of ships.";

// A fixed text of the request that may lack its NUL.
template <size_t N>
std::string boundedText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// The digits of the selected source and target, each 0..9.
bool requestSectorsValid() {
  const SendFleetRequest& s = SendFleet;
  for (int32_t digit : {s.sourceX, s.sourceY, s.sourceZ, s.targetX, s.targetY, s.targetZ})
    if (digit < 0 || digit >= kGridSide) return false;
  return true;
}

// The forecast for the fleet the map screen is sending, as the local player (whose turn it is
// when it sends) knows the way: from the selected source to the selected target.
SendFleetDialog::Forecast requestForecast() {
  const SendFleetRequest& s = SendFleet;
  // An empty function makes showForecast leave its labels alone. The digits are tested before
  // sectorNumber uses them.
  if (!requestSectorsValid()) return {};
  const int sender = localPlayer();
  if (!isPlayerSlot(sender)) return {};
  const int source = sectorNumber(s.sourceX, s.sourceY, s.sourceZ);
  const int target = sectorNumber(s.targetX, s.targetY, s.targetZ);
  // Captures copies of the three numbers, so the function stays valid after this call returns and
  // keeps its route if SendFleet changes.
  return [=](int fighters, int destroyers) {
    return forecastFleet(sender, source, target, fighters, destroyers);
  };
}

}  // namespace

// Negative counts become 0, so the spin ranges from 0 to the available number never run backwards.
SendFleetDialog::SendFleetDialog(const std::string& fromName, const std::string& toName,
                                 int fightersAvailable, int destroyersAvailable)
    : Dialog("Send Fleet", 123, 169),
      fromName_(fromName),
      toName_(toName),
      fightersAvailable_(std::max(0, fightersAvailable)),
      destroyersAvailable_(std::max(0, destroyersAvailable)) {
  auto field = [this](const char* label, int labelY, int id, int y, bool readOnly) {
    add(ControlKind::Label, -1, label, {kLabelX, labelY, kLabelW, kLabelH});
    ControlSpec& edit = add(ControlKind::Edit, id, "", {kFieldX, y, kFieldW, kFieldH});
    // The names and the available counts are shown, not typed: read-only, without a frame.
    edit.readOnly = readOnly;
    edit.borderless = readOnly;
  };
  auto spin = [this](const char* name, int id, int buddy, int y) {
    add(ControlKind::Spin, id, name, {106, y, 10, 14}).buddyId = buddy;
  };
  field("From:", 7, kFromId, 7, true);
  field("To:", 25, kToId, 25, true);
  field("Fighters available:", 46, kFightersAvailableId, 46, true);
  field("Fighters to send:", 64, kFightersId, 61, false);
  spin("Spin1", kFightersSpinId, kFightersId, 60);
  field("Destroyers available:", 82, kDestroyersAvailableId, 82, true);
  field("Destroyers to send", 98, kDestroyersId, 95, false);
  spin("Spin2", kDestroyersSpinId, kDestroyersId, 93);
  add(ControlKind::Label, kArrivalId, "", {kLabelX, 110, kForecastW, kLabelH});
  add(ControlKind::Label, kChanceId, "", {kLabelX, 119, kForecastW, kLabelH});
  // Two lines, since the text names the number of fleets and the round.
  add(ControlKind::Label, kJointId, "", {kLabelX, 128, kForecastW, 2 * kLabelH});
  add(ControlKind::PushButton, kIdOk, "OK", {58, 148, 26, 14}).isDefault = true;
  add(ControlKind::PushButton, kCancelId, "Cancel", {88, 148, 30, 14});
  // The number of fighters is typed at once: "5" and Return send five.
  setInitialFocus(kFightersId);
}

void SendFleetDialog::fillControls() {
  setText(kFromId, fromName_);
  setText(kToId, toName_);
  setInt(kFightersAvailableId, fightersAvailable_);
  setInt(kFightersId, fightersToSend_);
  setInt(kDestroyersAvailableId, destroyersAvailable_);
  setInt(kDestroyersId, destroyersToSend_);
}

void SendFleetDialog::onInit() {
  // Filling the controls must not run the change handlers.
  handlersEnabled_ = false;
  fillControls();
  setRange(kFightersSpinId, 0, fightersAvailable_);
  setRange(kDestroyersSpinId, 0, destroyersAvailable_);
  showVerdict();
  handlersEnabled_ = true;
}

std::string arrivalText(const FleetForecast& forecast) {
  char text[48];
  std::snprintf(text, sizeof text, "Arrives in round %d", forecast.arrivalRound);
  return text;
}

std::string chanceText(const FleetForecast& forecast) {
  if (!forecast.hasChance) return "";
  char text[48];
  std::snprintf(text, sizeof text, "Chance to take it: %d %%", forecast.chancePercent);
  return text;
}

// Empty unless there is a chance and at least one joint fleet. Two fleets, round 9 and 80 percent
// give "Together with the 2 fleets arriving in round 9: 80 %"; a single fleet leaves the number
// out.
std::string jointText(const FleetForecast& forecast) {
  if (!forecast.hasChance || forecast.jointFleets <= 0) return "";
  char text[96];
  if (forecast.jointFleets == 1)
    std::snprintf(text, sizeof text, "Together with the fleet arriving in round %d: %d %%",
                  forecast.arrivalRound, forecast.jointChancePercent);
  else
    std::snprintf(text, sizeof text, "Together with the %d fleets arriving in round %d: %d %%",
                  forecast.jointFleets, forecast.arrivalRound, forecast.jointChancePercent);
  return text;
}

void SendFleetDialog::showForecast() {
  if (!forecast_) return;
  const FleetForecast forecast = forecast_(fightersToSend_, destroyersToSend_);
  setText(kArrivalId, arrivalText(forecast));
  setText(kChanceId, chanceText(forecast));
  setText(kJointId, jointText(forecast));
}

// A slot of 0 or more turns on the order check in showVerdict.
void SendFleetDialog::setOrder(int slot, int from, int to) {
  orderSlot_ = slot;
  orderFrom_ = from;
  orderTo_ = to;
}

void SendFleetDialog::showVerdict() {
  if (orderSlot_ >= 0) {
    const LaunchFleet order{orderFrom_, orderTo_, fightersToSend_, destroyersToSend_};
    // On refusal the reason takes the joint label and the other two are cleared, so no forecast
    // stands beside it.
    if (showOrderCheck(*this, kJointId, orderSlot_, order).refused) {
      setText(kArrivalId, "");
      setText(kChanceId, "");
      return;
    }
  }
  showForecast();
}

// Takes both fields, whichever one changed. Text that is no number brings up a message and keeps
// the last value, and a negative number becomes 0. Nothing is capped at the available ships here.
void SendFleetDialog::readFields() {
  bool refill = false;
  for (int id : {kFightersId, kDestroyersId}) {
    int& value = id == kFightersId ? fightersToSend_ : destroyersToSend_;
    std::string t = text(id);
    if (t.find_first_not_of(" \t") == std::string::npos) {
      value = 0;  // an emptied field, usually on the way to a new number
      // The field is not refilled, or a 0 would appear while the user is still typing.
      continue;
    }
    bool ok = false;
    int typed = intValue(id, &ok);
    if (!ok) {
      messageBox(kNotANumber, "Send Fleet");
      refill = true;
    } else if (typed < 0) {
      value = 0;
      refill = true;
    } else {
      value = typed;
    }
  }
  // Waits until both fields are read, because fillControls rewrites both: refilling inside the
  // loop after a bad fighters entry would overwrite the destroyers just typed.
  if (refill) fillControls();
}

void SendFleetDialog::onEditChanged(int id) {
  if (!handlersEnabled_) return;
  if (id != kFightersId && id != kDestroyersId) return;
  readFields();
  int& value = id == kFightersId ? fightersToSend_ : destroyersToSend_;
  int available = id == kFightersId ? fightersAvailable_ : destroyersAvailable_;
  // With 20 ships available, typing 25 sets the value to 20 and rewrites the field to show it.
  if (value > available) {
    value = available;
    fillControls();
  }
  showVerdict();
}

void SendFleetDialog::onOk() {
  // The numbers can still exceed the available ships at this point; runSendFleetDialog clamps them
  // after the dialog closes.
  readFields();
  endDialog(kIdOk);
}

// Ending with kCancelId is what runSendFleetDialog recognises as cancelled, the one result that
// sets both numbers to 0 whatever the fields hold.
void SendFleetDialog::onCommand(int id) {
  if (id == kCancelId) {
    endDialog(kCancelId);
    return;
  }
  Dialog::onCommand(id);
}

void runSendFleetDialog() {
  // std::clamp below needs an upper bound that is not under 0.
  int fightersAvailable = std::max(0, SendFleet.fightersAvailable);
  int destroyersAvailable = std::max(0, SendFleet.destroyersAvailable);
  {
    SendFleetDialog dialog(boundedText(SendFleet.fromName), boundedText(SendFleet.toName),
                           fightersAvailable, destroyersAvailable);
    dialog.setForecast(requestForecast());
    // The map screen launches for the player whose turn it is.
    if (requestSectorsValid()) {
      const SendFleetRequest& s = SendFleet;
      dialog.setOrder(currentPlayer, sectorNumber(s.sourceX, s.sourceY, s.sourceZ),
                      sectorNumber(s.targetX, s.targetY, s.targetZ));
    }
    // However else the dialog closed (OK, Escape or the close box), its last values are taken.
    const bool cancelled = dialog.run() == SendFleetDialog::kCancelId;
    SendFleet.fightersToSend =
        cancelled ? 0 : std::clamp(dialog.fightersToSend(), 0, fightersAvailable);
    SendFleet.destroyersToSend =
        cancelled ? 0 : std::clamp(dialog.destroyersToSend(), 0, destroyersAvailable);
    SendFleet.cancelled = cancelled ? 1 : 0;
    // Set after a cancel as well, so whoever reads the request must look at cancelled too.
    SendFleet.pending = 1;
  }
}
