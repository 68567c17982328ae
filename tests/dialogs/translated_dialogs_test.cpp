// The New game dialog and the help in the player's language: German and French from the
// catalogues, the personalities' names kept, and the C locale's texts as they always were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/help_dialog.h"
#include "dialogs/new_game_dialog.h"
#include "support/game_fixture.h"
#include "support/in_language.h"

namespace {

using D = NewGameDialog;

// The text of the control with `id`, or of the n-th label when `id` is -1.
std::string controlText(const Dialog& d, int id, int label = 0) {
  // The count goes down only at controls with id -1, because the test before it stops the
  // evaluation for the others. With id -1 and label 1 the first label is passed over and the
  // second returned.
  for (const ControlSpec& c : d.controls())
    if (c.id == id && (id != -1 || label-- == 0)) return c.text;
  // A text no control is expected to have, so a missing control fails the comparison.
  return "(none)";
}

std::vector<std::string> typeItems(const Dialog& d) {
  for (const ControlSpec& c : d.controls())
    if (c.id == D::kTypeIds[0]) return c.items;
  return {};
}

class TranslatedDialogsTest : public GameTest {};

TEST_F(TranslatedDialogsTest, TheNewGameDialogSpeaksThePlayersLanguage) {
  struct Case {
    const char* language;
    const char* locale;
    const char* firstName;
    const char* neutral;
    const char* fog;
    const char* cancel;
    const char* human;
  };
  // In the C locale the German player still gets the English texts, except for the cancel button.
  // The bytes C2 A0 in the French name are the no-break space before the colon.
  const Case cases[] = {
      {"de", "C", "Player1 Name:", "Neutral Produce Ships", "Unknown Teritory", "Abbrechen",
       "Human Player"},
      {"de", "C.UTF-8", "Spieler1 Name:", "Neutrale bauen Schiffe", "Unbekanntes Gebiet",
       "Abbrechen", "Menschlicher Spieler"},
      {"fr", "C.UTF-8", "Joueur 1\xC2\xA0:", "Neutres construisent", "Territoire inconnu",
       "Annuler", "Joueur humain"},
  };
  for (const Case& c : cases) {
    // Declared before the dialog, so that the language is in force while the dialog builds its
    // texts.
    InLanguage language(c.language, c.locale);
    const D dialog;
    const std::string where = std::string(c.language) + " in " + c.locale;
    EXPECT_EQ(controlText(dialog, -1), c.firstName) << where;
    EXPECT_EQ(controlText(dialog, D::kNeutralProduceShipsId), c.neutral) << where;
    EXPECT_EQ(controlText(dialog, D::kUnknownTeritoryId), c.fog) << where;
    EXPECT_EQ(controlText(dialog, kIdCancel), c.cancel) << where;
    const std::vector<std::string> items = typeItems(dialog);
    // The indices up to 6 below need all seven entries.
    ASSERT_EQ(items.size(), 7u) << where;
    EXPECT_EQ(items[1], c.human) << where;
    // The personalities keep their names.
    EXPECT_EQ(items[2], "Blade");
    EXPECT_EQ(items[6], "Roderick");
  }
}

TEST_F(TranslatedDialogsTest, TheHelpIsTranslatedSectionBySection) {
  // Taken before any language is set, as the text to compare with.
  const std::string english = helpText();
  // rfind with position 0 can match only at the start, so this is a test of the prefix.
  EXPECT_EQ(english.rfind("THE MAP SCREEN\n\nMove the mouse over the map", 0), 0u);
  EXPECT_NE(english.find("\nUnknown Teritory: fog of war."), std::string::npos);
  struct Case {
    const char* language;
    const char* first;
    const char* options;
    const char* last;
  };
  const Case cases[] = {
      {"de", "DIE KARTE\n", "\nOPTIONEN EINES NEUEN SPIELS\n", "Runde spielen.\n"},
      {"fr", "LA CARTE\n", "\nOPTIONS D\xE2\x80\x99UNE NOUVELLE PARTIE\n", "votre tour.\n"},
  };
  for (const Case& c : cases) {
    InLanguage language(c.language);
    const std::string text = helpText();
    EXPECT_EQ(text.rfind(c.first, 0), 0u) << c.language;
    EXPECT_NE(text.find(c.options), std::string::npos) << c.language;
    // Compares the end of the text, so a last section left in English fails too.
    EXPECT_EQ(text.substr(text.size() - std::string(c.last).size()), c.last) << c.language;
    EXPECT_EQ(text.find("Move the mouse"), std::string::npos) << c.language;
  }
}

}  // namespace
