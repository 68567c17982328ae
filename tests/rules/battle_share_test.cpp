/*
 * Checks that a battle written as text, with wrapped sentences for a reader and then the record,
 * parses back into an equal record. Damaged variants of that same text must each be refused with
 * their own message and leave the output record empty. Both tests start from sample(), so a change
 * there alters the texts that are cut.
 */
#include "rules/battle_share.h"

#include <gtest/gtest.h>

#include <string>

#include "rules/battle_story.h"
#include "support/case_names.h"

namespace {

BattleRecord sample() {
  BattleRecord r;
  r.round = 3;
  r.sector = 12;
  r.enemies = 1;
  copyText(r.sides[1].name, "Alpha");
  r.sides[1].fighters = 40;
  r.sides[1].techLevel = 1.5;
  r.sides[2].fighters = 9;
  r.sides[2].techLevel = 1.0;
  copyText(r.sides[2].name, "Beta");
  return r;
}

TEST(SharedBattleTest, HoldsTheSentencesForAPersonAndReadsBackAsTheRecord) {
  const BattleRecord r = sample();
  const std::string text = formatSharedBattle(r, 0);
  const std::string story = battleStory(r, 0);
  // A story longer than one 90-character line forces a wrap, so the line count below proves
  // something.
  ASSERT_GT(story.size(), 90u);
  EXPECT_EQ(text.rfind("Vorquendalithsar battle 1\n# Your 40 fighters", 0), 0u) << text;
  // Every sentence line is at most 90 characters after its "# ".
  size_t lines = 0;
  for (size_t at = text.find("\n# "); at != std::string::npos; at = text.find("\n# ", at + 1)) {
    EXPECT_LE(text.find('\n', at + 1) - (at + 3), 90u);
    ++lines;
  }
  EXPECT_GE(lines, 2u);
  BattleRecord back;
  std::string problem;
  ASSERT_TRUE(parseSharedBattle(text, back, &problem)) << problem;
  EXPECT_TRUE(back == r);
}

struct BadShare {
  const char* name;
  std::string (*make)(const std::string& good);
  const char* problem;
};

// The cuts count characters: 26 is the header line with its newline, and 30 ends inside the first
// sentence. The 14 in the last message depends on how many lines the text of sample() takes.
const BadShare kBad[] = {
    {"a_battle_file", [](const std::string& g) { return "Vorquendalithsar battles 1\n" + g; },
     "not a shared battle"},
    {"more_after", [](const std::string& g) { return g + "end\n"; }, "more follows the battle"},
    {"too_large",
     [](const std::string& g) { return g.substr(0, 26) + std::string(kMaxSharedBattleBytes, '#'); },
     "the file is too large"},
    {"sentence_cut", [](const std::string& g) { return g.substr(0, 30); }, "the file is cut short"},
    {"record_cut", [](const std::string& g) { return g.substr(0, g.size() - 1); },
     "line 14 is damaged"},
};

class BadSharedBattleTest : public ::testing::TestWithParam<BadShare> {};

TEST_P(BadSharedBattleTest, IsRefused) {
  const std::string good = formatSharedBattle(sample(), 0);
  BattleRecord out;
  // A value other than the default shows that a refused parse resets the record.
  out.round = 99;
  std::string problem;
  EXPECT_FALSE(parseSharedBattle(GetParam().make(good), out, &problem));
  EXPECT_EQ(problem, GetParam().problem);
  EXPECT_TRUE(out == BattleRecord{});
}

INSTANTIATE_TEST_SUITE_P(Cases, BadSharedBattleTest, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
