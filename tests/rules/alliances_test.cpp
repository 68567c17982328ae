/*
 * Plays proposals and dissolutions for the slot in currentPlayer and checks the outcome, both
 * slots' records, their permissions and the questions put to the answer hooks. The hooks are test
 * functions that log into one shared list and reply from shared flags, so SetUp must reset these
 * before a case runs. A second fixture passes the turn into the round step and reads the messages
 * about ended alliances. Slots count from 0, while proposeAlliance and the stored partner use slot
 * + 1, with 0 for no ally.
 */
#include "rules/alliances.h"

#include <string>
#include <utility>
#include <vector>

#include "rules/end_turn.h"
#include "rules/new_game.h"
#include "state/game_rand.h"
#include "state/saved_game.h"
#include "support/game_fixture.h"

namespace {

// What the answer hooks were asked, and what they answer.
struct AskedPartner {
  bool human;  // asked through the human hook
  AllianceProposal proposal;
};
// Questions from both hooks in the order they were put; the list outlives a test, so SetUp empties
// it.
std::vector<AskedPartner> asked;
bool humanSaysYes = true;
bool computerSaysYes = true;

bool humanAnswer(const AllianceProposal& proposal) {
  asked.push_back({true, proposal});
  return humanSaysYes;
}
bool computerAnswer(const AllianceProposal& proposal) {
  asked.push_back({false, proposal});
  return computerSaysYes;
}

class AllianceTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The notice tests compare whole sentences, in which slot 2 appears as Player3, so the names
    // must be the defaults.
    for (int p = 0; p < 2 * kPlayerSlots; ++p) copyText(PlayerNames[p], kDefaultPlayerNames[p]);
    for (int p = 0; p < kConfigurableSlots; ++p) {
      PlayerType[p] = kHumanPlayer;
      allianceAllowed[p] = 1;
    }
    asked.clear();
    humanSaysYes = computerSaysYes = true;
    setHumanAllianceAnswer(humanAnswer);
    setComputerAllianceAnswer(computerAnswer);
  }

  // `partner` is the stored number: expectRecord(2, 1, 20, 10) says that slot 2 is allied with
  // slot 0.
  static void expectRecord(int slot, int partner, int given, int received) {
    EXPECT_EQ(Alliance[slot].partner, partner) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareGiven, given) << "slot " << slot;
    EXPECT_EQ(Alliance[slot].shareReceived, received) << "slot " << slot;
  }
  // `partner` here counts from 0, unlike in expectRecord. The ASSERT leaves this helper if
  // question i was not put, before asked[i] is read.
  static void expectAsked(size_t i, bool human, int proposer, int partner, int offered,
                          int wanted) {
    ASSERT_LT(i, asked.size());
    EXPECT_EQ(asked[i].human, human) << i;
    EXPECT_EQ(asked[i].proposal.proposer, proposer) << i;
    EXPECT_EQ(asked[i].proposal.partner, partner) << i;
    EXPECT_EQ(asked[i].proposal.offered, offered) << i;
    EXPECT_EQ(asked[i].proposal.wanted, wanted) << i;
  }
};

// Partner number 3 is slot 2, which the hook sees as 2. The shares are mirrored: slot 0 gives 10
// and receives 20, so slot 2 gives 20 and receives 10. Accepting uses up both permissions.
TEST_F(AllianceTest, HumanPartnerIsAskedAndBothRecordsAreWritten) {
  currentPlayer = 0;
  EXPECT_EQ(proposeAlliance(3, 10, 20), ProposalOutcome::kAccepted);
  ASSERT_EQ(asked.size(), 1u);
  expectAsked(0, true, 0, 2, 10, 20);
  expectRecord(0, 3, 10, 20);
  expectRecord(2, 1, 20, 10);
  EXPECT_EQ(allianceAllowed[0], 0);
  EXPECT_EQ(allianceAllowed[2], 0);
  EXPECT_EQ(allianceAllowed[1], 1);
}

TEST_F(AllianceTest, EachPartnerIsAnsweredByTheHookOfItsKind) {
  PlayerType[1] = kBlade;
  currentPlayer = 0;
  EXPECT_EQ(proposeAlliance(2, 15, 25), ProposalOutcome::kAccepted);
  currentPlayer = 1;  // the computer proposes to a human
  // The first acceptance took slot 1's permission, so it is given back before slot 1 proposes in
  // its turn.
  allianceAllowed[1] = allianceAllowed[3] = 1;
  EXPECT_EQ(proposeAlliance(4, 5, 6), ProposalOutcome::kAccepted);
  ASSERT_EQ(asked.size(), 2u);
  expectAsked(0, false, 0, 1, 15, 25);
  expectAsked(1, true, 1, 3, 5, 6);
}

TEST_F(AllianceTest, PartnerOfThisRoundCannotAcceptAgainUntilItsNextTurn) {
  currentPlayer = 0;
  proposeAlliance(3, 10, 20);
  asked.clear();

  currentPlayer = 1;
  EXPECT_EQ(proposeAlliance(3, 5, 5), ProposalOutcome::kNotThisRound);
  EXPECT_TRUE(asked.empty());
  expectRecord(1, 0, 0, 0);
  expectRecord(2, 1, 20, 10);

  // From slot 2's next turn on it can.
  Galaxy[0][0].hasPlanet = 1;
  Galaxy[0][0].owner = 2;
  endTurn();
  EXPECT_EQ(currentPlayer, 2);
  EXPECT_EQ(allianceAllowed[2], 1);
}

TEST_F(AllianceTest, NewAllianceWithAThirdSlotLeavesTheOldPartnerAlone) {
  currentPlayer = 0;
  proposeAlliance(3, 10, 20);
  allianceAllowed[0] = 1;  // a later round

  EXPECT_EQ(proposeAlliance(4, 30, 40), ProposalOutcome::kAccepted);
  expectRecord(0, 4, 30, 40);
  expectRecord(3, 1, 40, 30);
  expectRecord(2, 0, 20, 10);  // the percentages stay but do nothing
}

// Slots 1 and 2 are allied when slot 2 accepts slot 0. Slot 1 takes no part in the deal, yet its
// record must stop naming slot 2.
TEST_F(AllianceTest, PartnerLeavingItsAllyForTheProposerFreesThatAlly) {
  Alliance[1] = {3, 7, 8};
  Alliance[2] = {2, 8, 7};
  currentPlayer = 0;
  proposeAlliance(3, 1, 2);
  expectRecord(1, 0, 7, 8);
  expectRecord(0, 3, 1, 2);
  expectRecord(2, 1, 2, 1);
}

// The one logged question shows that the refusal came from the answer, not from an earlier check.
// The old alliance of slots 0 and 1 has to survive it, and both permissions remain for another
// try.
TEST_F(AllianceTest, RefusalChangesNothing) {
  Alliance[0] = {2, 5, 6};
  Alliance[1] = {1, 6, 5};
  currentPlayer = 0;
  humanSaysYes = false;
  EXPECT_EQ(proposeAlliance(4, 10, 10), ProposalOutcome::kRefused);
  ASSERT_EQ(asked.size(), 1u);
  expectRecord(0, 2, 5, 6);
  expectRecord(1, 1, 6, 5);
  expectRecord(3, 0, 0, 0);
  EXPECT_EQ(allianceAllowed[0], 1);
  EXPECT_EQ(allianceAllowed[3], 1);
}

TEST_F(AllianceTest, APartnerWithoutAnAnswerHookRefuses) {
  PlayerType[1] = kBlade;
  currentPlayer = 0;
  setComputerAllianceAnswer(nullptr);
  EXPECT_EQ(proposeAlliance(2, 10, 10), ProposalOutcome::kRefused);
  setHumanAllianceAnswer(nullptr);
  EXPECT_EQ(proposeAlliance(3, 10, 10), ProposalOutcome::kRefused);
  setComputerAllianceAnswer(computerAnswer);  // a computer hook does not answer for a human
  EXPECT_EQ(proposeAlliance(3, 10, 10), ProposalOutcome::kRefused);
  EXPECT_TRUE(asked.empty());
  expectRecord(0, 0, 0, 0);
}

TEST_F(AllianceTest, PartnerZeroEndsTheAlliance) {
  Alliance[0] = {4, 10, 20};
  Alliance[3] = {1, 20, 10};
  currentPlayer = 3;
  allianceAllowed[3] = 0;  // ending needs no permission
  EXPECT_EQ(proposeAlliance(0, 50, 50), ProposalOutcome::kNotProposed);
  expectRecord(3, 0, 20, 10);
  expectRecord(0, 0, 10, 20);
  EXPECT_TRUE(asked.empty());
}

// Partner number 0 must not be turned into index -1; the untouched record of slot 1 shows that no
// bystander is changed.
TEST_F(AllianceTest, DissolvingWithoutAnAllyTouchesNoOtherRecord) {
  Alliance[1] = {3, 1, 1};
  currentPlayer = 0;
  dissolveAlliance();
  expectRecord(1, 3, 1, 1);
  Alliance[0].partner = 100;  // a damaged byte names no slot
  dissolveAlliance();
  EXPECT_EQ(Alliance[0].partner, 0);
}

TEST_F(AllianceTest, SlotCannotAllyWithItselfOrWithNoSlot) {
  currentPlayer = 2;
  EXPECT_EQ(proposeAlliance(3, 10, 10), ProposalOutcome::kNotProposed);
  EXPECT_EQ(proposeAlliance(kPlayerSlots + 1, 10, 10), ProposalOutcome::kNotProposed);
  EXPECT_EQ(proposeAlliance(-4, 10, 10), ProposalOutcome::kNotProposed);
  EXPECT_TRUE(asked.empty());
  expectRecord(2, 0, 0, 0);
  // The last slot is a slot (here one not in play).
  allianceAllowed[kPlayerSlots - 1] = 1;
  // kRefused instead of kNotProposed shows that the number passed the range check; the permission
  // set above rules out kNotThisRound.
  EXPECT_EQ(proposeAlliance(kPlayerSlots, 10, 10), ProposalOutcome::kRefused);
}

// Slot 3 still has its permission from SetUp, so its type alone causes the refusal, without a
// question to the hook.
TEST_F(AllianceTest, SlotNotInPlayCannotAccept) {
  PlayerType[3] = kNoPlayer;
  currentPlayer = 0;
  EXPECT_EQ(proposeAlliance(4, 10, 10), ProposalOutcome::kRefused);
  EXPECT_TRUE(asked.empty());
  expectRecord(0, 0, 0, 0);
}

TEST_F(AllianceTest, PercentagesStayWithinZeroTo99) {
  struct Case {
    int offered, wanted;
    int clampedOffered, clampedWanted;
  };
  // Each share is clamped on its own: 150 and 100 become 99, -3 and -1 become 0, while 99, 0 and
  // 98 pass unchanged.
  const Case cases[] = {{150, -3, 99, 0}, {100, -1, 99, 0}, {99, 0, 99, 0}, {0, 98, 0, 98}};
  for (const Case& c : cases) {
    // The case before used up the permissions and filled `asked`; after a fresh start question 0
    // is this case's own.
    SetUp();
    currentPlayer = 0;
    proposeAlliance(2, c.offered, c.wanted);
    expectAsked(0, true, 0, 1, c.clampedOffered, c.clampedWanted);
    expectRecord(0, 2, c.clampedOffered, c.clampedWanted);
    expectRecord(1, 1, c.clampedWanted, c.clampedOffered);
  }
}

// A new game must clear the permissions left over, or slot 1 could accept here while slot 0 is
// still playing the first turn.
TEST_F(AllianceTest, InRoundOneASlotWhoseFirstTurnHasNotStartedCannotAccept) {
  for (int p = 0; p < kPlayerSlots; ++p) allianceAllowed[p] = 1;  // left from an earlier game
  PlayerType[2] = PlayerType[3] = kNoPlayer;
  generateGalaxy();
  ASSERT_EQ(currentPlayer, 0);
  ASSERT_EQ(roundNumber, 1);

  EXPECT_EQ(proposeAlliance(2, 10, 10), ProposalOutcome::kNotThisRound);
  EXPECT_TRUE(asked.empty());
  expectRecord(0, 0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Ended alliances are told to the human slots in the next round's messages
// ---------------------------------------------------------------------------------------------

class AllianceNoticeTest : public AllianceTest {
 protected:
  void SetUp() override {
    AllianceTest::SetUp();
    // Every configurable slot keeps a planet, so the round step removes no one.
    for (int p = 0; p < kConfigurableSlots; ++p) {
      SectorView& v = Galaxy[p][0];
      v.hasPlanet = 1;
      v.owner = static_cast<int8_t>(p);
      v.techLevel = 1.0;
    }
    roundNumber = 5;
  }

  // Writes both records directly, without proposeAlliance, so setting up a case logs no question
  // and spends no permission.
  static void bind(int a, int b) {
    Alliance[a] = {static_cast<int8_t>(b + 1), 10, 10};
    Alliance[b] = {static_cast<int8_t>(a + 1), 10, 10};
  }
  // Hands the turn from the last slot to slot 0, which runs the round step.
  static void playRoundStep() {
    currentPlayer = kPlayerSlots - 1;
    endTurn();
  }
  // The round's alliance messages, as (mask, text), in queue order.
  static std::vector<std::pair<int, std::string>> notices() {
    std::vector<std::pair<int, std::string>> found;
    for (int i = 0; i < kRoundMessages; ++i) {
      const std::string text = EventQueue[i].text;
      if (text.find("alliance") != std::string::npos) found.emplace_back(EventQueue[i].mask, text);
    }
    return found;
  }
  using Notices = std::vector<std::pair<int, std::string>>;
};

// A mask has one bit per slot: 1, 2, 4 and 8 address slots 0 to 3, and the notices are expected in
// that order. The actions are plain function pointers, so their lambdas capture nothing and work
// on the global state.
TEST_F(AllianceNoticeTest, EachHumanWhoseAllianceEndedIsTold) {
  struct Case {
    const char* what;
    void (*act)();
    Notices expected;
  };
  const Case cases[] = {
      {"slot 0 dissolves its alliance with slot 2",
       [] {
         bind(0, 2);
         currentPlayer = 0;
         dissolveAlliance();
       },
       {{1, "Your alliance with Player3 has ended."},
        {4, "Your alliance with Player1 has ended."}}},
      {"the computer partner of slot 0 dissolves; a computer is not told",
       [] {
         PlayerType[1] = kBlade;
         bind(0, 1);
         currentPlayer = 1;
         proposeAlliance(0, 0, 0);
       },
       {{1, "Your alliance with Player2 has ended."}}},
      {"slot 0 replaces slot 2 with slot 3",
       [] {
         bind(0, 2);
         currentPlayer = 0;
         proposeAlliance(4, 10, 10);
       },
       {{1, "Your alliance with Player3 has ended."},
        {4, "Your alliance with Player1 has ended."}}},
      {"slot 1 takes slot 2, the ally of slot 0",
       [] {
         // The proposer, slot 1, had no ally to lose and hears nothing; the notices go to the
         // separated pair.
         bind(0, 2);
         currentPlayer = 1;
         proposeAlliance(3, 10, 10);
       },
       {{1, "Your alliance with Player3 has ended."},
        {4, "Your alliance with Player1 has ended."}}},
      {"slot 3 is told of the ally its old partner left first",
       [] {
         // One acceptance breaks two alliances here, so all four slots lose an ally.
         bind(3, 2);
         bind(0, 1);
         currentPlayer = 0;
         proposeAlliance(3, 10, 10);  // slot 0 leaves 1, slot 2 leaves 3
       },
       {{1, "Your alliance with Player2 has ended."},
        {2, "Your alliance with Player1 has ended."},
        {4, "Your alliance with Player4 has ended."},
        {8, "Your alliance with Player3 has ended."}}},
      {"a refused proposal ends nothing",
       [] {
         bind(0, 2);
         humanSaysYes = false;
         currentPlayer = 0;
         proposeAlliance(4, 10, 10);
       },
       {}},
      {"new terms with the same partner end nothing",
       [] {
         bind(0, 2);
         currentPlayer = 0;
         proposeAlliance(3, 20, 30);
       },
       {}},
      {"a partner whose record no longer points back has nothing to lose",
       [] {
         // Slot 0 names slot 2, but slots 2 and 3 name each other, so only slot 0 has an alliance
         // that ends.
         Alliance[0] = {3, 10, 10};
         bind(2, 3);
         currentPlayer = 0;
         dissolveAlliance();
       },
       {{1, "Your alliance with Player3 has ended."}}},
      {"dissolving without an alliance tells no one",
       [] {
         currentPlayer = 0;
         dissolveAlliance();
       },
       {}},
  };
  for (const Case& c : cases) {
    SetUp();
    c.act();
    playRoundStep();
    EXPECT_EQ(notices(), c.expected) << c.what;
    playRoundStep();
    EXPECT_EQ(notices(), Notices{}) << c.what << ": told once";
  }
}

// Runs the same round step without and with an ended alliance. An additional draw would shift the
// scripted numbers for whatever is drawn after it, so the counts must agree.
TEST_F(AllianceNoticeTest, NoticesComeFirstInTheRoundAndAddNoDraw) {
  // Zeros enough for the round step: the count of draws taken is what is compared.
  const std::vector<int> zeros(10000, 0);
  scriptGameRand(zeros);
  playRoundStep();
  const int drawsWithout = gameRandDrawCount();
  // Copied, because the second run overwrites the queue; there the same message must follow the
  // two notices, at index 2.
  const std::string firstWithout = EventQueue[0].text;

  SetUp();
  bind(0, 2);
  currentPlayer = 0;
  dissolveAlliance();
  scriptGameRand(zeros);
  playRoundStep();
  EXPECT_EQ(gameRandDrawCount(), drawsWithout);
  EXPECT_STREQ(EventQueue[0].text, "Your alliance with Player3 has ended.");
  EXPECT_STREQ(EventQueue[1].text, "Your alliance with Player1 has ended.");
  EXPECT_EQ(EventQueue[2].text, firstWithout);
}

// An ending waits for the next round step, and a new game plays one at once, so an uncleared
// notice would surface in the wrong game.
TEST_F(AllianceNoticeTest, ANewGalaxyAndTheResetForgetNoticesNotYetTold) {
  bind(0, 2);
  currentPlayer = 0;
  dissolveAlliance();
  generateGalaxy();  // plays the first round step of the new game
  EXPECT_EQ(notices(), Notices{});

  bind(0, 2);
  currentPlayer = 0;
  dissolveAlliance();
  resetGameState();
  EXPECT_EQ(AllianceEnded[0][2] + AllianceEnded[2][0], 0);
}

// The bytes are taken before the alliance ends, so the ending belongs only to the replaced game
// and must not be reported after loading.
TEST_F(AllianceNoticeTest, ALoadedGameForgetsNoticesOfTheGameItReplaces) {
  std::vector<uint8_t> saved(kSavedGameSize);
  serializeGame(saved.data());  // no alliance has ended in this game
  bind(0, 2);
  currentPlayer = 0;
  dissolveAlliance();
  applySavedGame(saved.data());
  playRoundStep();
  EXPECT_EQ(notices(), Notices{});
}

}  // namespace
