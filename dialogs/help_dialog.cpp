/*
 * Builds the help window from a fixed list of text sections and shows it. The sections are stored
 * in the source language and only marked for the catalogues; helpText() translates them one by one
 * and joins them when a HelpDialog is constructed. The dialog puts the result in one read-only
 * text box above a Close button. Nothing is kept between two openings, so each call of showHelp()
 * builds the text again. The sections are plain prose that no code here compares with the
 * program's keys, commands or rules, so a change to any of those has to be carried into the
 * matching section by hand.
 */
#include "dialogs/help_dialog.h"

#include "toolkit/translate.h"

namespace {

// The help in sections, each one text of the catalogues; shown one after the other.
const char* const kHelpSections[] = {
    trMark("THE MAP SCREEN\n"
           "\n"
           "Move the mouse over the map: the panel on the right describes the sector under "
           "the pointer (owner, ships, production, combat rate, defenses, and with Unknown "
           "Teritory how many rounds old your knowledge of it is).\n"
           "Click a sector: it becomes the source of a fleet (grey marker). Click it again "
           "to drop it. Click another sector: the Send Fleet window opens for ships from "
           "the source to that sector.\n"
           "Commands: the menu with New, Load, Save, Planet Infos, Make Aliance, "
           "Production, End Turn, About and Quit.\n"
           "End Turn: ends your turn, once the mouse has been over the map in this turn.\n"
           "The arrows under the map: the left pair moves the camera nearer or farther, the "
           "four in the middle turn the cube a quarter turn, the right pair zooms into the "
           "part of the cube around the \"Send from\" sector.\n"
           "Display Fleets, Display Planets: show or hide them on the map.\n"
           "\n"),
    trMark("KEYS\n"
           "\n"
           "Digits: typed into the panel field that has the focus: the two AUTOMOVE "
           "thresholds (fighters, destroyers), the AUTOMOVE target, \"Send from\" and "
           "\"Send to\". A click on a field gives it the focus.\n"
           "Tab: the next field.\n"
           "Enter: the next field; Enter in \"Send to\" opens Send Fleet when \"Send from\" "
           "is a sector of yours and \"Send to\" holds three digits.\n"
           "Backspace: removes the last digit; in \"Send from\" it also drops the source.\n"
           "+ and -, or the mouse wheel: make the map larger or smaller.\n"
           "Arrow keys: turn the cube a quarter turn, as the Rotation arrows do. PageUp and "
           "PageDown: move the camera nearer or farther, as the Viewlevel arrows do.\n"
           "a: the computer plays your moves for this turn (as Azrael would), without "
           "ending it.\n"
           "l: shows or hides the legend of the owners' colours below the map.\n"
           "c: switches the map between the standard colours and colours that stay apart "
           "for every kind of colour blindness (kept in the settings).\n"
           "F1: this help. F2: the overview of your fleets in flight, the standings and "
           "their history. F3: every message you have been shown in this game. F4: the "
           "battles you know of, round by round, and why each went as it did.\n"
           "F11: full screen on or off.\n"
           "Alerts: at the start of your turn, before its messages, a short list of what "
           "needs you: your planets attacked, lost or taken, enemy ships still at one of "
           "your planets after a battle, revolts. Enter or a double-click on a line selects "
           "its sector. The list can be switched off there or in the Messages window (F3).\n"
           "n and Shift+n: move the cursor to the next or the previous sector the map shows "
           "(a planet you know, or ships seen there), in the order of the sector digits. m "
           "and Shift+m: the next or the previous planet of yours. h: your home planet.\n"
           "Space: acts on the sector under the cursor as a click there does: the first "
           "makes it the source, on the source it drops it, on another sector it opens Send "
           "Fleet.\n"
           "In Send Fleet: type the fighters, Tab to the destroyers, Enter sends.\n"
           "A whole turn by keys: m or h to a planet of yours, Space, n to the target, "
           "Space, the numbers and Enter in Send Fleet, and Ctrl+E.\n"
           "Ctrl+N New, Ctrl+O Load, Ctrl+S Save, Ctrl+P Planet Infos, Ctrl+E End Turn, "
           "Ctrl+Q Quit: those commands without the menu, which shows each key beside its "
           "command. In Planet Infos, Enter on a planet selects it.\n"
           "Escape: closes a window as its Cancel or Close button would; in Send Fleet it "
           "sends the numbers typed, as OK and the close box do, while its Cancel button "
           "sends nothing and keeps the source.\n"
           "\n"),
    trMark("COLOURS OF THE MAP\n"
           "\n"
           "White: your home planet. Light grey: your other planets. Yellow: your ally's "
           "planets. Light green: neutral planets, and ships in deep space. Pale red: "
           "planets of the other players. Pink: the aliens. Blue: the robots.\n"
           "Markers around a sector: white, the sector under the pointer; grey, the source "
           "of your fleet; red, foreign ships at a planet of yours or your ally's, or your "
           "own ships where they are foreigners; green, a fleet of yours is on its way "
           "there.\n"
           "A ring around each planet: the colour of its owner as you know it (the legend "
           "below the map names them; white, an owner you do not know). The ring of your "
           "home planet is wider.\n"
           "With Display Fleets, an arrow in your colour from where each fleet of yours "
           "left to its target, with the round of its first arrival there (R24); a short "
           "arrow at the target where it is not known where the fleet left.\n"
           "A sector you have never seen is not drawn at all.\n"
           "\n"),
    trMark("NEW GAME OPTIONS\n"
           "\n"
           "Neutral Produce Ships: neutral planets build ships from their production, and "
           "start without any.\n"
           "Unknown Teritory: fog of war. You see what is true only where you or your ally "
           "own the planet or where you have ships; everything else is what you saw last, "
           "up to five rounds old and then the state of five rounds ago. Each player reads "
           "only the messages that concern him, at the start of his own turn.\n"
           "Examine Wrecks: kept with the game, but nothing in play depends on it.\n"
           "Alien Attacks: alien fleets appear and attack planets.\n"
           "Planets can revolt: from round 4 an unhappy planet may rise against its owner "
           "and join another side or the robots.\n"
           "Plain 2D Map: the galaxy is one flat layer of 10 x 10 sectors.\n"
           "Simple Rules: home planets start at tech level 1, all production becomes "
           "fighters, there is no Production command and the panel shows no tech level.\n"
           "\n"),
    trMark("THE COMPUTER PLAYERS\n"
           "\n"
           "Blade: gathers its ships at its home and sends them at the planets it rates "
           "best; nothing more.\n"
           "Doraperem: plays as Blade, but spends the production of its planets on growth "
           "and tech first. The aliens play this way.\n"
           "1010011010: plays as Blade, with planets that spend their production on growth, "
           "defenses and tech beside ships. The robots play this way.\n"
           "Azrael: from round 20 weighs each target by the ships and defenses it knows "
           "there, sizes its attacks to them, keeps a reserve at home, pulls outmatched "
           "ships back and makes and breaks alliances.\n"
           "Roderick: plays as Blade until round 50, then with the care of Azrael.\n"
           "\n"),
    trMark("AUTOMOVE\n"
           "\n"
           "\"Move anything over\" holds two numbers, fighters and destroyers, and AUTOMOVE "
           "a target sector. \"Do It\" sends, from every sector of yours where no foreign "
           "ships are known, every ship above those numbers to the target. The 'a' key "
           "instead lets the computer play your whole turn's moves.\n"),
};

}  // namespace

// Joins the sections in the order of the array, so moving an entry moves it in the window as well.
// No separator is added here: each section but the last ends with two line breaks, which leave one
// empty line before the next heading. The last one ends with a single break, so a section added
// after it needs a second break at the end of the AUTOMOVE text, or the new heading would follow
// without a gap.
std::string helpText() {
  std::string text;
  // The translation happens here and not in the array, because trMark() only marks a text while
  // tr() looks it up. The whole section is the text that is looked up, its line breaks included,
  // so rewording even one line of it gives a different text to find in the catalogues. A
  // translation must also keep the closing line breaks, since they are what separates it from the
  // next section. Text added to the array without trMark() would still be passed to tr() here, but
  // would lack the mark for the catalogues.
  for (const char* section : kHelpSections) text += tr(section);
  return text;
}

// The title and the text are translated while the dialog is being constructed, so the translation
// has to be ready before a HelpDialog is created. The object then works with finished strings and
// does not call helpText() again.
HelpDialog::HelpDialog() : Dialog(tr("Help"), 320, 280) {
  // The box leaves a margin of 7 on the left, top and right: 7 + 306 = 313 of 320. It ends at 7 +
  // 246 = 253, which leaves a gap of 6 above the button. All sections share this one box, so a
  // longer help text needs no change of the layout. Read-only, because the text is there to be
  // read and nothing takes an edit back.
  add(ControlKind::RichText, kTextId, helpText(), {7, 7, 306, 246}).readOnly = true;
  // Labelled Close but given the standard id kIdOk, so it needs no id of its own. Its right edge,
  // 263 + 50 = 313, lines up with the text box, and its lower edge, 259 + 14 = 273, keeps the
  // margin of 7 to the bottom of the window. A change of the window size has to move all three
  // figures together.
  add(ControlKind::PushButton, kIdOk, tr("Close"), {263, 259, 50, 14}).isDefault = true;
}

void showHelp() {
  // The dialog lives on the stack for this one call, so its text is released when run() returns
  // and the next opening starts afresh at the top of this function.
  HelpDialog dialog;
  dialog.run();
}
