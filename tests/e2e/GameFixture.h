#pragma once
// The game screen as a player meets it, headless: the player data of a fresh install (temporary
// folder, fixed clock, seeded random), the real screen template, taps at the places a player taps
// (the cups' tap areas, the item buttons), keys, and the virtual clock. Boards are written as one
// text per cup, bottom unit first, one letter per colour (R B Y G W O P A N K for codes 0 … 9),
// lower case for a hidden unit: {"RRB", "B", ""}. Opening, laying out and pouring wait until the
// board is at rest (AdvanceUntil), not for a fixed time.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameScreens.h"
#include "core/CupScript.h"
#include "core/GameManager.h"
#include "core/GameScreen.h"
#include "data/GameData.h"
#include "engine/draw/Text.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/widgets/Button.h"
#include "kit/TWPopup.h"
#include "shell/ShellFixture.h"

class GameFixture : public ShellFixture {
 protected:
  static constexpr const char* COLOURS = "RBYGWOPANK";

  void SetUp() override {
    ShellFixture::SetUp();
    m_wiring = std::make_unique<GameWiring>();
  }
  void TearDown() override {
    m_gm = nullptr;
    m_wiring.reset();
    ShellFixture::TearDown();
  }

  // The stage text order of a board given cup by cup.
  static std::vector<int> WaterList(const std::vector<std::string>& cups) {
    std::vector<int> list;
    for (auto cup = cups.rbegin(); cup != cups.rend(); ++cup) {
      std::vector<int> group(4, -1);
      for (size_t i = 0; i < cup->size() && i < 4; ++i) group[3 - i] = Code((*cup)[i]);
      list.insert(list.end(), group.begin(), group.end());
    }
    return list;
  }
  static int Code(char letter) {
    const std::string colours = COLOURS;
    return static_cast<int>(colours.find(static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))));
  }

  // Stores the board of `stage` as its saved record and makes it the current stage.
  void SaveBoard(int stage, const std::vector<std::string>& cups, int target, bool hidden = false,
                 int cupCount = -1) {
    GameData& data = GameData::Instance();
    data.Stage(stage);
    const int n = cupCount < 0 ? static_cast<int>(cups.size()) : cupCount;
    data.SavedStageData(data.NewStageData(WaterList(cups), target, n, hidden));
  }

  // Saves the board and lays it out: opens the screen the first time, reloads the stage after.
  GameManager& Play(int stage, const std::vector<std::string>& cups, int target, bool hidden = false) {
    SaveBoard(stage, cups, target, hidden);
    if (!m_gm) return Open();
    m_gm->LoadStage();
    EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the board laid out and faded in"));
    return *m_gm;
  }

  // Builds the screen and lets its first frames run until the stage is laid out and has faded in.
  GameManager& Open() {
    m_gm = BuildGameScreen(Loop().SceneRoot());
    Loop().StepFrames(1);
    EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the board laid out and faded in"));
    return *m_gm;
  }
  // The same, standing `seconds` after the first frame (a picture or a check of that moment).
  GameManager& OpenFor(double seconds) {
    m_gm = BuildGameScreen(Loop().SceneRoot());
    Loop().StepFrames(1);
    Loop().Advance(seconds);
    return *m_gm;
  }

  // Nothing on the board moves: no pour under way, no tween of a node of the cups (their fade-in,
  // flight, plug, water). Popups and counters may still animate.
  bool BoardAtRest() const {
    if (!m_gm) return false;
    for (int k = 0; k < m_gm->ActiveCupCount(); ++k)
      if (m_gm->m_Cups[static_cast<size_t>(k)]->IsBusy()) return false;
    for (const Tween& tween : Tween::Playing()) {
      const Node* target = tween.Target();
      if (!target) continue;
      for (const CupScript* cup : m_gm->m_Cups)
        if (cup->GetNode() == target || cup->GetNode()->IsAncestorOf(target)) return false;
      if (m_gm->m_clickedParent && m_gm->m_clickedParent->IsAncestorOf(target)) return false;  // in flight
    }
    return true;
  }
  GameManager& Gm() { return *m_gm; }
  CupScript& Cup(int k) { return *m_gm->m_Cups[static_cast<size_t>(k)]; }

  // One cup, bottom first, as the codes stand (hidden units in lower case).
  std::string Contents(int k) {
    std::string text;
    for (const auto& unit : Cup(k).m_Waters) {
      if (unit.m_waterCode < 0) break;
      const char c = COLOURS[unit.m_waterCode];
      text += unit.m_isHidden ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c;
    }
    return text;
  }
  std::vector<std::string> Contents() {
    std::vector<std::string> board;
    for (int k = 0; k < m_gm->ActiveCupCount(); ++k) board.push_back(Contents(k));
    return board;
  }

  // A tap where the player would tap, handled on the next frame.
  void TapNode(const Node& node) {
    Tap(node);
    Loop().StepFrames(1);
  }
  void TapCup(int k) { TapNode(*Cup(k).m_button->GetNode()); }
  void TapButton(const Button* button) { TapNode(*button->GetNode()); }
  void PressKey(Key code) {
    Loop().GetInput().KeyDown(code);
    Loop().StepFrames(1);
    Loop().GetInput().KeyUp(code);
    Loop().StepFrames(1);
  }
  void Back() { PressKey(Key::Escape); }
  // A tap on the game screen's button of that name, and the popup of type P it opened once that has
  // come in (nullptr when none opened).
  template <class P>
  P* OpenPopupBy(const char* buttonName) {
    const Node* button = Loop().SceneRoot().FindDeep(buttonName);
    EXPECT_NE(button, nullptr) << buttonName;
    if (!button) return nullptr;
    TapNode(*button);
    Loop().Advance(POPUP_IN_SECONDS);
    return TWPopup::FindPopup<P>();
  }
  // Closes `popup` and lets its fade-out end.
  void ClosePopup(TWPopup* popup) {
    popup->Close();
    Loop().Advance(POPUP_OUT_SECONDS);
  }
  static constexpr double POPUP_IN_SECONDS = 0.8, POPUP_OUT_SECONDS = 0.5;
  // A whole pour: lift `from`, tap `to`, until the animation has ended.
  void Pour(int from, int to) {
    TapCup(from);
    TapCup(to);
    EXPECT_TRUE(AdvanceUntil([this] { return BoardAtRest(); }, 5.0, "the pour to end"));
  }
  // The taps of a pour, then `seconds` of it (a picture or a check of that moment).
  void PourFor(int from, int to, double seconds) {
    TapCup(from);
    TapCup(to);
    Loop().Advance(seconds);
  }
  int Moves() const { return static_cast<int>(GameData::Instance().m_moveLog.size()); }
  int ShownMovesLeft() const { return std::stoi(m_gm->m_txtMoves->m_text); }
  static GameData::UserData User() { return GameData::Instance().userData(); }
  static void SetUser(const GameData::UserData& user) { GameData::Instance().userData(user); }

  std::unique_ptr<GameWiring> m_wiring;  // the app's screens and popup table
  GameManager* m_gm = nullptr;
};
