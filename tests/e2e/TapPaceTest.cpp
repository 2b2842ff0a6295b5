// End to end: the pace of the player's taps never changes what they do. A tap on a cup that is still
// being drawn is remembered and played when the cup lands, so a sequence of keys played fast ends on
// the same board, with the same moves, as the same keys played slowly.

#include <array>

#include "core/ClearPopup.h"
#include "e2e/GameFixture.h"

namespace {

using Board = std::vector<std::string>;

constexpr std::array<Key, 5> ROW_KEYS = {Key::Q, Key::W, Key::E, Key::R, Key::T};

class TapPaceTest : public GameFixture {
 protected:
  struct Outcome {
    Board board;
    int moves = 0;
  };

  // Plays the cups `taps` (indices of the one row) by their keys, one key every `spacing` seconds,
  // then lets the board come to rest.
  Outcome PlayKeys(const Board& start, const std::vector<int>& taps, double spacing) {
    // The clear screen of the run before would take the keys.
    while (TWPopup* open = TWPopup::FindPopup<ClearPopup>()) ClosePopup(open);
    GameData::Instance().BoardMoves(false, {});  // a board left unfinished would be resumed
    Play(4, start, 10);
    const double keyFrames = 2 * Loop().FixedFrameTime();  // PressKey steps two frames
    for (int k : taps) {
      PressKey(ROW_KEYS[static_cast<size_t>(k)]);
      if (spacing > keyFrames) Loop().Advance(spacing - keyFrames);
    }
    EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest() && !Gm().WaitingTap(); }, 10.0, "the last pour to end"));
    return {Contents(), Moves()};
  }
};

TEST_F(TapPaceTest, KeysPlayedFastEndOnTheBoardOfKeysPlayedSlowly) {
  struct Case {
    const char* name;
    Board start;
    std::vector<int> taps;
    Board end;  // as played slowly
    int moves;
  };
  const Case cases[] = {
      {"chained pours: a cup is lifted again at once after it was poured into",
       {"RRBB", "BBRR", "", ""},
       {0, 2, 2, 3, 1, 2, 0, 2, 1, 3},
       {"", "", "RRRR", "BBBB"},
       5},
      {"a waiting tap on a cup that its pour seals is refused, as on a cup at rest",
       {"RRR", "R", "B", "BBB"},
       {1, 0, 0, 2, 3},
       {"RRRR", "", "", "BBBB"},
       2},
      {"a lifted cup waits for its target to finish pouring out",
       {"RG", "R", "GG", ""},
       {0, 3, 1, 0, 2, 3},
       {"RR", "", "", "GGG"},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome slow = PlayKeys(c.start, c.taps, 2.0);
    EXPECT_EQ(slow.board, c.end);
    EXPECT_EQ(slow.moves, c.moves);
    for (double spacing : {0.2, 1.2}) {
      SCOPED_TRACE(spacing);
      const Outcome fast = PlayKeys(c.start, c.taps, spacing);
      EXPECT_EQ(fast.board, slow.board);
      EXPECT_EQ(fast.moves, slow.moves);
    }
  }
}

TEST_F(TapPaceTest, AWaitingTapIsPlayedWhenItsCupLandsAndNotBefore) {
  Play(4, {"RRB", "B", "", ""}, 10);
  TapCup(0);
  TapCup(2);  // B onto the empty cup 2
  ASSERT_EQ(Contents(2), "B");
  ASSERT_TRUE(Cup(2).IsBusy());
  TapCup(2);  // cup 2 is still being poured into: the tap waits
  EXPECT_EQ(Gm().WaitingTap(), &Cup(2));
  EXPECT_EQ(Gm().m_cupLastClicked, nullptr);
  ASSERT_TRUE(AdvanceUntil([this] { return !Cup(2).IsBusy(); }, 5.0, "cup 2 to land"));
  Loop().StepFrames(1);
  EXPECT_EQ(Gm().WaitingTap(), nullptr);
  EXPECT_EQ(Gm().m_cupLastClicked, &Cup(2));  // lifted as soon as it landed
}

}  // namespace
