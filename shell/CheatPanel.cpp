/*
 * Puts a column of four buttons on the game screen, each bound to a static action that needs no
 * panel instance. The actions change the stored data first and then ask GameManager or Screens to
 * show the result. The two stage actions rely on that order: they edit the scores, store them, and
 * leave the move itself to NextStage.
 */
#include "shell/CheatPanel.h"

#include <algorithm>
#include <array>

#include "core/GameManager.h"
#include "data/Define.h"
#include "data/GameData.h"
#include "data/Ledger.h"
#include "engine/base/Clock.h"
#include "kit/Screens.h"
#include "kit/UiKit.h"

using namespace UiKit;

namespace {
constexpr Vector2 BUTTON_SIZE = {156.f, 52.f};
// Measured from centre to centre: buttons 52 high leave 8 between them.
constexpr float BUTTON_GAP = 60.f;
const char* const SHOP_ADVERTS[] = {"CUP1", "BG1", "PLUG1"};
}  // namespace

CheatPanel* CheatPanel::Attach(Node& gameScreen) {
  Node* panel = AddNode(gameScreen, "CheatPanel", Place::Box({1.f, 0.5f}, {172.f, 4 * BUTTON_GAP + 16.f}, {-92.f, 275.f}));
  AddPanel(*panel, "Back", Place::Stretch(), "panels/dark.svg", {.color = Color(1.f, 1.f, 1.f, 0.85f), .takesTaps = true});
  struct Row {
    const char* name;
    const char* term;
    void (*action)();
  };
  const std::array<Row, 4> rows = {{
      {"PrevStage", "Debug_PrevStage", &CheatPanel::OnPrevStage},
      {"NextStage", "Debug_NextStage", &CheatPanel::OnNextStage},
      {"AddGold", "Debug_AddGold", &CheatPanel::OnAddGold},
      {"ResetLogin", "Debug_ResetLogin", &CheatPanel::OnResetLogin},
  }};
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // Offsets from the panel's centre, top row first: 90, 30, -30, -90.
    const float y = (1.5f - static_cast<float>(i)) * BUTTON_GAP;
    AddPillButton(*panel, row.name, Place::Box({0.5f, 0.5f}, BUTTON_SIZE, {0.f, y}), "buttons/ButtonBlue.svg", row.term,
                  {.label = Place::Stretch(14.f, 8.f, 14.f, 8.f), .text = {.size = 24.f, .shadow = SHADOW_DROP}},
                  row.action);
  }
  return panel->AddComponent<CheatPanel>();
}

void CheatPanel::OnPrevStage() {
  GameData& data = GameData::Instance();
  const int stage = data.Stage();
  OrderedMap<int, int> scores = data.StageScore();
  // Both scores go because NextStage passes over stages already at 3. From stage 5, scores 5 and 4
  // are removed, 3 is stored as the stage, and NextStage lands on 4.
  scores.erase(stage);
  scores.erase(stage - 1);
  data.StageScore(scores);
  // NextStage adds one: stage − 2 lands on the stage before, and 0 keeps stage 1 where it is.
  data.Stage(std::max(stage - 2, 0));
  if (GameManager* gm = GameManager::Instance) gm->NextStage();
}

void CheatPanel::OnNextStage() {
  GameData& data = GameData::Instance();
  OrderedMap<int, int> scores = data.StageScore();
  scores.Set(data.Stage(), 3);
  data.StageScore(scores);
  if (GameManager* gm = GameManager::Instance) gm->NextStage();
}

void CheatPanel::OnAddGold() {
  Grant gold;
  gold.gold = GOLD;
  gold.placement = "Cheat";
  gold.log = GameData::LogType::ModOnly;
  Ledger::Pay(gold);
  Screens::Current().RefreshGameScreen();
}

void CheatPanel::OnResetLogin() {
  GameData& data = GameData::Instance();
  data.LoginTime("");
  GameManager* gm = GameManager::Instance;
  if (gm) gm->CheckLogin();
  // Taken once, so the free-gold wait and the shop advert waits end at the same moment.
  const DateTime soon = Clock::Current().Now().AddSeconds(ADS_WAIT_SECONDS);
  data.SetAdsCooltime(Define::ADS_FREE_GOLD, soon);
  for (const char* name : SHOP_ADVERTS) data.SetAdsCooltime(name, soon);
  if (gm) gm->RefreshScreen();
}
