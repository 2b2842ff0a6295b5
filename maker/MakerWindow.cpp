/*
 * Builds the level maker's screen and passes its buttons, keys and taps on to a MakerBoard, which
 * holds the record and the rules. After an action Refresh lays the cups out from the board and
 * ShowTexts sets the labels and button states; a test in progress keeps its cups, because pours
 * are made on them and mirrored into the board's copy. The shortest-solution search runs on a
 * thread of its own, and Update collects the answer without blocking. Build fills the widget
 * pointers that Start and the later calls use unchecked.
 */
#include "maker/MakerWindow.h"

#include <algorithm>
#include <chrono>
#include <optional>

#include "core/BoardLayout.h"
#include "core/CupTapRule.h"
#include "core/CupTemplate.h"
#include "engine/base/Localization.h"
#include "engine/base/Log.h"
#include "engine/draw/Image.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/TextField.h"
#include "kit/SFXManager.h"
#include "kit/UiKit.h"
#include "levels/BoardRules.h"
#include "levels/StageText.h"

namespace {

using UiKit::Place;

// Keys that tap the cups of each row during test play, as on the game screen.
constexpr std::array<Key, 6> ROW0_KEYS = {Key::Q, Key::W, Key::E, Key::R, Key::T, Key::Y};
// Key i of an array taps the cup at position i of that row in m_rowCups, and a key beyond the
// row's cups does nothing.
constexpr std::array<Key, 6> ROW1_KEYS = {Key::A, Key::S, Key::D, Key::F, Key::G, Key::H};

// The maker's room for the board: over the palette (its top at 312), under the solution line and
// the target button beside it (from 1014); nothing hangs down the sides.
constexpr BoardRoom MAKER_BOARD_ROOM{.floor = 322.f, .shoulder = 1008.f, .ceiling = 1008.f,
                                     .innerLeft = BOARD_SIDE_MARGIN, .innerRight = DESIGN_CANVAS_SIZE.x - BOARD_SIDE_MARGIN};

constexpr Color TITLE_OUTLINE = Color::FromBytes(40, 30, 90, 200);
constexpr Color CAPTION_OUTLINE = Color::FromBytes(30, 24, 70, 220);
constexpr Color MESSAGE_PLAIN = Color::FromBytes(255, 255, 255);
constexpr Color MESSAGE_GOOD = Color::FromBytes(140, 240, 150);
constexpr Color MESSAGE_WARNING = Color::FromBytes(255, 214, 90);
constexpr Color MESSAGE_ERROR = Color::FromBytes(255, 128, 118);
constexpr Color SOLUTION_COLOR = Color(1.f, 1.f, 1.f, 0.86f);
constexpr Color UNSAVED_COLOR = Color::FromBytes(255, 200, 90);
constexpr Color FILE_COLOR = Color(1.f, 1.f, 1.f, 0.8f);

// The stage field takes this many digits (the highest stage number has five).
constexpr size_t STAGE_DIGITS = 5;

// The board hands over only a string, so the kind of message is found by comparing its content. A
// new message has to be added to one of these lists, or it shows in the plain colour.
Color MessageColor(const std::string& message) {
  for (const char* warning : {MakerBoard::MSG_DISCARD, MakerBoard::MSG_OVERWRITE, MakerBoard::MSG_UNSOLVABLE,
                              MakerBoard::MSG_TARGET_LOW, MakerBoard::MSG_NO_ROOM, MakerBoard::MSG_NO_WATER,
                              MakerBoard::MSG_NOTHING_TO_UNDO, MakerBoard::MSG_DELETE_ASK})
    if (message == warning) return MESSAGE_WARNING;
  for (const char* error : {MakerBoard::MSG_SAVE_FAILED, MakerBoard::MSG_BAD_STAGE, MakerBoard::MSG_BAD_TEXT,
                            MakerBoard::MSG_EMPTY_BOARD, MakerBoard::MSG_PROOF_FAILED, MakerBoard::MSG_NOT_LOADED})
    if (message == error) return MESSAGE_ERROR;
  for (const char* good :
       {MakerBoard::MSG_SAVED, MakerBoard::MSG_LOADED, MakerBoard::MSG_DELETED, MakerBoard::MSG_TARGET_SET})
    if (message == good) return MESSAGE_GOOD;
  return MESSAGE_PLAIN;
}

// A label of the window: the game's term in the current language where the game has one, else the
// maker's own Korean. (The status messages are the maker's and stay as they are.)
std::string Label(const char* korean, const char* term) {
  // A null term goes straight to the Korean text, and so does a term with no entry in the current
  // language. The callers run while the window is being built, so a label keeps the language of
  // that moment.
  const Localization& localization = Localization::Current();
  if (term)
    if (std::optional<std::string> text = localization.Find(term, localization.CurrentLanguage())) return *text;
  return korean;
}

// What the author reads about the board being edited; nothing while its search is still running.
std::optional<std::string> SolutionLine(const MakerBoard& board) {
  const StageText& record = board.Record();
  // The order of these tests matters. all_of is true for an empty list, so a record without cups
  // must be caught first to get its own line. The empty and sorted boards are answered before the
  // solution is asked for, and so never start a search in ShowTexts.
  if (record.cupCount == 0) return "컵이 없는 보드";
  const std::vector<HintCup> cups = board.SearchBoard();
  const auto empty = [](const HintCup& cup) { return cup.isEmpty(); };
  if (std::all_of(cups.begin(), cups.end(), empty)) return "물이 없는 보드";
  if (IsBoardSorted(cups)) return "이미 정리된 보드";
  // KnownSolution never runs the search; Solution() could, and would hold up the screen meanwhile.
  const std::optional<ShortestSolution> solution = board.KnownSolution();
  if (!solution) return std::nullopt;
  switch (solution->status) {
    case ShortestSolution::Status::Unsolvable:
      return "풀 수 없는 보드";
    case ShortestSolution::Status::OverBound:
      return "풀이 미확인 · 최단 " + std::to_string(solution->depthReached) + "수 초과";
    case ShortestSolution::Status::Solved:
      break;
  }
  std::string line = "풀이 가능 · 최단 " + std::to_string(solution->moves.size()) + "수";
  // The answer is cached by now, so SuggestedTarget works from it without searching.
  if (const auto target = board.SuggestedTarget())
    line += " · 추천 목표 " + std::to_string(*target) + "수 (현재 " + std::to_string(record.targetMove) + ")";
  return line;
}

Button* AddPill(Node& parent, const std::string& name, const Place& place, const char* art, const std::string& label,
                std::function<void()> onClick, Text** labelOut = nullptr) {
  UiKit::Pill pill = UiKit::AddPillButton(
      parent, name, place, art, "",
      {.borderScale = 0.7f,
       .label = Place::Stretch(12.f, 10.f, 12.f, 10.f),
       .text = {.size = 30.f, .outline = 2.f, .outlineColor = CAPTION_OUTLINE, .shadow = UiKit::SHADOW_DROP}},
      std::move(onClick));
  // The pill is made with an empty caption and gets its finished text here. labelOut hands the
  // label back for captions that change later, as those of the test and hidden buttons do.
  pill.label->SetText(label);
  if (labelOut) *labelOut = pill.label;
  return pill.button;
}

Button* AddRoundIcon(Node& parent, const std::string& name, const Place& place, const char* icon, bool mirrored,
                     std::function<void()> onClick) {
  Button* button = UiKit::AddIconButton(parent, name, place, "buttons/item_round.svg", {.pressedScale = 0.92f},
                                        std::move(onClick));
  Image* picture =
      UiKit::AddPicture(*button->GetNode(), "Icon", Place::Box({0.5f, 0.5f}, {50.f, 50.f}, {0.f, 3.f}), icon);
  // A negative x scale mirrors the picture, which lets redo share the undo icon. Only the icon's
  // node is flipped, not the button around it.
  if (mirrored) picture->GetNode()->SetScale({-1.f, 1.f});
  return button;
}

void BuildTop(Node& root, MakerWindow& w) {
  Node* bar = UiKit::AddNode(root, "TopBar", Place::Box({0.5f, 1.f}, {720.f, 230.f}, {0.f, 0.f}, {0.5f, 1.f}));
  UiKit::AttachImage(*bar, "panels/top_bar.svg");

  // The handlers keep a reference to the window, which is a component of the root that these nodes
  // hang from. It has to outlive each button that can call it.
  w.m_undo = AddRoundIcon(*bar, "UndoButton", Place::Box({0.f, 1.f}, {84.f, 84.f}, {58.f, -66.f}), "icons/undo.svg",
                          false, [&w] { w.OnUndo(); });
  w.m_redo = AddRoundIcon(*bar, "RedoButton", Place::Box({0.f, 1.f}, {84.f, 84.f}, {150.f, -66.f}), "icons/undo.svg",
                          true, [&w] { w.OnRedo(); });

  w.m_title = UiKit::AddText(*bar, "Title", Place::Box({0.5f, 1.f}, {250.f, 70.f}, {-6.f, -54.f}), "",
                             {.size = 50.f, .outline = 3.f, .outlineColor = TITLE_OUTLINE, .shadow = {0.f, -4.f}});
  w.m_file = UiKit::AddText(*bar, "File", Place::Box({0.5f, 1.f}, {290.f, 32.f}, {-6.f, -104.f}), "",
                            {.size = 22.f, .color = FILE_COLOR, .weight = FontWeight::Regular});
  w.m_unsaved = UiKit::AddText(*bar, "Unsaved", Place::Box({0.f, 1.f}, {190.f, 30.f}, {104.f, -126.f}),
                               "● 저장 안 됨", {.size = 21.f, .color = UNSAVED_COLOR, .outline = 2.f,
                                                .outlineColor = CAPTION_OUTLINE});

  // The stage number: up to five digits, taken by Return or by the Go button.
  Node* fieldNode = UiKit::AddPanel(*bar, "StageField", Place::Box({1.f, 1.f}, {128.f, 66.f}, {-172.f, -66.f}),
                                    "panels/dark.svg", {.borderScale = 0.5f, .takesTaps = true})
                        ->GetNode();
  TextField* field = fieldNode->AddComponent<TextField>();
  field->m_font = UiKit::Font(FontWeight::Bold);
  field->m_fontSize = 34.f;
  field->m_textColor = Color::White();
  field->m_placeholderColor = Color(1.f, 1.f, 1.f, 0.45f);
  field->m_caretColor = Color::White();
  field->m_padding = 16.f;
  field->SetMaxLength(STAGE_DIGITS);
  // Length and filter limit what can be typed, not the value: 0 or 99999 can still be sent, and
  // OnStageChanged answers it with MSG_BAD_STAGE.
  field->SetFilter([](char32_t c) { return c >= U'0' && c <= U'9'; });
  field->SetPlaceholder("번호");
  w.m_field = field;
  // The field's text is read at the moment of the click, and takes the same path as Return in the
  // field.
  AddPill(*bar, "GoButton", Place::Box({1.f, 1.f}, {92.f, 66.f}, {-58.f, -66.f}), "buttons/ButtonBlue.svg",
          Label("이동", "Ui_Go"), [&w] { w.OnStageEntered(w.m_field->Text()); });
}

void BuildStatus(Node& root, MakerWindow& w) {
  Node* status = UiKit::AddPanel(root, "Status", Place::Box({0.5f, 1.f}, {672.f, 66.f}, {0.f, -186.f}),
                                 "panels/dark.svg", {.borderScale = 0.5f})
                     ->GetNode();
  w.m_message = UiKit::AddText(*status, "Message", Place::Stretch(18.f, 6.f, 18.f, 6.f), "",
                               {.size = 32.f, .shadow = UiKit::SHADOW_DROP});
  w.m_solution = UiKit::AddText(root, "Solution", Place::Box({0.5f, 1.f}, {672.f, 40.f}, {0.f, -242.f}), "",
                                {.size = 25.f, .color = SOLUTION_COLOR, .weight = FontWeight::Regular,
                                 .outline = 2.f, .outlineColor = CAPTION_OUTLINE});
  // Beside the line while the suggested target differs from the record's.
  w.m_applyTarget = AddPill(root, "ApplyTargetButton", Place::Box({1.f, 1.f}, {150.f, 48.f}, {-100.f, -242.f}),
                            "buttons/ButtonActive.svg", "목표 적용", [&w] { w.OnApplyTarget(); });
  w.m_applyTarget->GetNode()->SetActive(false);
}

void BuildBoard(Node& root, MakerWindow& w) {
  Node* board = root.CreateChild("Board");
  board->SetBox({0.5f, 0.5f}, DESIGN_CANVAS_SIZE);  // where the game's board stands
  w.m_boardNode = board;

  Node* store = board->CreateChild("CupStore");
  store->SetBox({0.5f, 0.5f}, {BOARD_CUP_WIDTH, BOARD_CUP_HEIGHT});
  w.m_cupStore = store;
  // The rows are kept for good, and LayOut moves cups between them and the store.
  w.m_rows = AddBoardRows(*board);
  Node* flight = board->CreateChild("Flight");
  flight->SetStretch();
  w.m_flight = flight;

  const CupLook look = CupTemplate::LookOf(0, 0);
  // The cups are built once and reused by each board. A cup's place in m_cups is its index on the
  // board, which IndexOf and the test pours rely on, so this order must not change.
  for (int k = 0; k < MakerBoard::MAX_CUPS_MAKER; ++k) {
    CupScript* cup = CupTemplate::Build(store, "Cup" + std::to_string(k), look);
    // As the cups' host the window answers PlayCupSound and CheckBoardSorted at the end of this
    // code.
    cup->m_host = &w;
    cup->m_clickedParent = flight;
    cup->SetClickListener([&w](CupScript* tapped) { w.OnCupTapped(tapped); });
    // Cups wait inactive in the store until LayOut puts them in a row.
    cup->m_cupRect->SetActive(false);
    w.m_cups.push_back(cup);
  }

  // Over the board while it has no cups: where to begin.
  w.m_emptyHint = UiKit::AddText(root, "EmptyHint", Place::Box({0.5f, 0.5f}, {560.f, 110.f}, {0.f, 40.f}),
                                 "컵 추가로 컵을 놓고\n팔레트의 물방울로 채우세요",
                                 {.size = 30.f, .color = Color(1.f, 1.f, 1.f, 0.6f), .weight = FontWeight::Regular,
                                  .wrap = true, .outline = 2.f, .outlineColor = CAPTION_OUTLINE});

  // Shown during test play, over the board's top edge.
  Node* banner = UiKit::AddPanel(root, "TestBanner", Place::Box({0.5f, 1.f}, {430.f, 44.f}, {0.f, -290.f}),
                                 "panels/ribbon.svg", {.borderScale = 0.4f})
                     ->GetNode();
  UiKit::AddText(*banner, "Label", Place::Stretch(30.f, 4.f, 30.f, 6.f), "테스트 플레이 · 키 Q–Y / A–H",
                 {.size = 24.f, .outline = 2.f, .outlineColor = CAPTION_OUTLINE});
  banner->SetActive(false);
  w.m_testBanner = banner;
}

void BuildPalette(Node& root, MakerWindow& w) {
  Node* palette = UiKit::AddPanel(root, "Palette", Place::Box({0.5f, 0.f}, {700.f, 100.f}, {0.f, 262.f}),
                                  "panels/dark.svg", {.borderScale = 0.5f})
                      ->GetNode();
  constexpr float STEP = 67.f;
  for (int code = CODE_FIRST_COLOR; code <= CODE_LAST_COLOR; ++code) {
    // This centres the swatches: the offsets run evenly from minus to plus half the span. With
    // nine colours the first would stand at -4 * 67 = -268 and the fifth at 0.
    const float x = (static_cast<float>(code - CODE_FIRST_COLOR) - 0.5f * static_cast<float>(COLOR_COUNT - 1)) * STEP;
    Button* swatch = UiKit::AddIconButton(*palette, "Water" + std::to_string(code),
                                          Place::Box({0.5f, 0.5f}, {58.f, 78.f}, {x, 2.f}), "maker/swatch.svg",
                                          {.pressedScale = 0.88f}, [&w, code] { w.OnAddWater(code); });
    swatch->GetNode()->GetComponent<Image>()->m_color = WaterColor(code);
    // The palette is indexed by the colour code itself, not by the swatch's position in the row.
    w.m_palette[static_cast<size_t>(code)] = swatch;
  }
}

void BuildButtons(Node& root, MakerWindow& w) {
  Node* buttons = UiKit::AddNode(root, "Buttons", Place::Box({0.5f, 0.f}, {720.f, 200.f}, {0.f, 0.f}, {0.5f, 0.f}));
  struct Pill {
    const char* name;
    const char* art;
    const char* label;
    const char* term;  // the game's word for it, where it has one
    void (MakerWindow::*action)();
    // Points at the window's member that receives the button made from this entry, through which
    // ShowTexts later enables or disables some of them.
    Button** button;
    // Null for a button whose caption stays as built.
    Text** labelText;
  };
  const Pill pills[] = {
      {"LoadButton", "buttons/ButtonBlue.svg", "불러오기", nullptr, &MakerWindow::OnLoad, &w.m_load, nullptr},
      {"SaveButton", "buttons/ButtonActive.svg", "저장", nullptr, &MakerWindow::OnSave, &w.m_save, nullptr},
      {"RandomButton", "buttons/ButtonBlue.svg", "랜덤", nullptr, &MakerWindow::OnRandom, &w.m_random, nullptr},
      {"TestButton", "buttons/ButtonRed.svg", "테스트", nullptr, &MakerWindow::OnTest, &w.m_test, &w.m_testLabel},
      {"AddCupButton", "buttons/ButtonBlue.svg", "컵 추가", "Ui_Add_Cup", &MakerWindow::OnCupAdd, &w.m_cupAdd, nullptr},
      {"RemoveCupButton", "buttons/ButtonBlue.svg", "컵 삭제", nullptr, &MakerWindow::OnCupRemove, &w.m_cupRemove, nullptr},
      {"HiddenButton", "buttons/ButtonBlue.svg", "히든", nullptr, &MakerWindow::OnHidden, &w.m_hidden, &w.m_hiddenLabel},
      {"RemoveWaterButton", "buttons/ButtonBlue.svg", "물 제거", nullptr, &MakerWindow::OnRemoveWater, &w.m_removeWater,
       nullptr},
  };
  // Two rows of four: loading, saving and playing above, editing below.
  constexpr Vector2 SIZE{166.f, 80.f};
  constexpr float STEP = 172.f;
  constexpr std::array<float, 2> ROW_Y = {148.f, 56.f};
  for (size_t i = 0; i < std::size(pills); ++i) {
    const Pill& pill = pills[i];
    // The column is the remainder and the row the quotient by four. Entry 5, the remove-cup
    // button, is in column 1 of the lower row: x = (1 - 1.5) * 172 = -86, y = 56. ROW_Y has two
    // entries, so the table may hold eight buttons at most. The click handler below copies the
    // action, because the table is gone once this function returns.
    const Vector2 at{(static_cast<float>(i % 4) - 1.5f) * STEP, ROW_Y[i / 4]};
    *pill.button = AddPill(*buttons, pill.name, Place::Box({0.5f, 0.f}, SIZE, at), pill.art, Label(pill.label, pill.term),
                           [&w, action = pill.action] { (w.*action)(); }, pill.labelText);
  }
}

}  // namespace

MakerWindow* MakerWindow::Build(Node& parent, std::filesystem::path stagesDir) {
  MakerWindow* window = nullptr;
  // The callback has to run before Instantiate returns, since window is read right after it and
  // both captures refer to locals. It may run only once, because it moves the folder path into the
  // component.
  Node::Instantiate(
      [&window, &stagesDir](Node& root) {
        root.SetStretch();
        auto& w = *root.AddComponent<MakerWindow>(std::move(stagesDir));
        window = &w;
        UiKit::AttachImage(*UiKit::AddNode(root, "Background"), "backgrounds/bg0.svg");
        Node* shade = root.CreateChild("Shade");
        shade->SetStretch();
        // The shade covers the whole root, so it is kept from catching taps.
        shade->AddComponent<Image>(Color(0.02f, 0.02f, 0.1f, 0.28f))->m_raycastTarget = false;
        BuildTop(root, w);
        BuildStatus(root, w);
        BuildBoard(root, w);
        BuildPalette(root, w);
        BuildButtons(root, w);
      },
      &parent, "Maker");
  return window;
}

MakerWindow::MakerWindow(std::filesystem::path stagesDir) : m_board(std::move(stagesDir)) {}

void MakerWindow::Start() {
  m_submitted = m_field->Submitted.Connect([this](const std::string& text) { OnStageEntered(text); });
  // The guard captures this window, so OnDestroy has to take it out again.
  GameLoop::Current().SetCloseGuard([this] { return OnCloseRequested(); });
  Refresh();
}

bool MakerWindow::OnCloseRequested() {
  const bool close = m_board.RequestClose();
  // A refused close changes only the message and its flag, so the cups and a running test stay as
  // they are and the texts alone are shown anew.
  if (!close) ShowTexts();
  return close;
}

// ---- the actions ----

void MakerWindow::OnStageEntered(const std::string& text) {
  // OnStageChanged does not say whether it opened a stage, so that is told from the state before
  // and after: another number, or an unsaved flag that fell. Sending the present number again with
  // unsaved changes only warns at first; the second time the flag falls and the field is cleared.
  const int before = m_board.StageNumber();
  const bool wasChanged = m_board.Changed();
  m_board.OnStageChanged(text);
  // A stage that was opened clears the field and gives the keys back to the board; after a warning
  // or a refusal the number stays, to be sent again or corrected.
  if (m_board.StageNumber() != before || (wasChanged && !m_board.Changed())) {
    m_field->SetText("");
    m_field->Blur();
  }
  Refresh();
}

void MakerWindow::OnLoad() {
  m_board.OnStageLoad();
  Refresh();
}

void MakerWindow::OnSave() {
  FinishSearch();  // the unsolvable warning needs the answer
  m_board.OnStageSave();
  Refresh();
}

void MakerWindow::OnRandom() {
  m_board.CreateRandomStage(Random::Current());
  Refresh();
}

void MakerWindow::OnTest() {
  // The same action starts and ends a test. Either way Refresh lays the cups out, once with the
  // test's copy and once with the edited board.
  m_board.OnStageTest();
  Refresh();
}

void MakerWindow::OnCupAdd() {
  m_board.OnCupAdd();
  Refresh();
}

void MakerWindow::OnCupRemove() {
  m_board.OnCupRmv();
  Refresh();
}

void MakerWindow::OnHidden() {
  m_board.OnHidden();
  Refresh();
}

void MakerWindow::OnAddWater(int code) {
  m_board.OnAddWater(code);
  Refresh();
}

void MakerWindow::OnRemoveWater() {
  m_board.OnRemoveWater();
  Refresh();
}

void MakerWindow::OnApplyTarget() {
  m_board.ApplySuggestedTarget();
  Refresh();
}

void MakerWindow::OnUndo() {
  m_board.Undo();
  Refresh();
}

void MakerWindow::OnRedo() {
  m_board.Redo();
  Refresh();
}

void MakerWindow::OnCupTapped(CupScript* cup) {
  // After the winning pour Testing() is already false, while m_showingTest stays true until the
  // pour has been drawn. Taps in between are ignored.
  if (!m_board.Testing() || !m_showingTest) return;
  // The tap rule works on the cups shown, while the win is judged on the board's copy, so each
  // pour is passed on by cup index.
  const CupTap tap = TapCup(m_lifted, cup, ShownCups(), [this](CupScript* from, CupScript* to, int moved) {
    // The board's copy takes the same pour by the same rule; a won board ends test play there.
    const int mirrored = m_board.TestPour(IndexOf(from), IndexOf(to));
    // Different counts mean that the cups and the copy no longer show the same board, so a win
    // could be judged on a board other than the one on screen.
    if (mirrored != moved) spdlog::error("maker: the test board poured {} where the cups poured {}", mirrored, moved);
  });
  // A winning pour has ended the test, so the banner and captions must follow. Refresh would also
  // lay out the edited board at once and cut the drawing of that pour short.
  if (tap.result == CupTap::Result::Poured) ShowTexts();
}

// ---- the screen ----

std::vector<CupScript*> MakerWindow::ShownCups() const {
  // The cups in use are the first m_shownCount of the pool, in board order.
  return {m_cups.begin(), m_cups.begin() + m_shownCount};
}

int MakerWindow::IndexOf(const CupScript* cup) const {
  for (int k = 0; k < m_shownCount; ++k)
    if (m_cups[static_cast<size_t>(k)] == cup) return k;
  // Reached for a null cup or for one that is still in the store.
  return -1;
}

bool MakerWindow::AtRest() const {
  // Two kinds of movement count: a cup that calls itself busy, and a playing tween whose target
  // lies under the board's node. Tweens elsewhere on the screen, or without a target, do not hold
  // the edited board back.
  for (int k = 0; k < m_shownCount; ++k)
    if (m_cups[static_cast<size_t>(k)]->IsBusy()) return false;
  for (const Tween& tween : Tween::Playing()) {
    const Node* target = tween.Target();
    if (target && m_boardNode->IsAncestorOf(target)) return false;
  }
  return true;
}

void MakerWindow::Refresh() {
  // A test that is going on keeps its board (its pours are on the cups); otherwise the cups show the
  // board being edited, whatever was poured on them before.
  if (!(m_board.Testing() && m_showingTest)) LayOut();
  // This is set after the test above, so that the first Refresh of a new test still lays out its
  // board and the later ones leave the cups alone.
  m_showingTest = m_board.Testing();
  m_lifted = nullptr;
  // A test that goes on, as after a Load that only warned, was not laid out anew. A cup still
  // lifted there has to be put down to agree with the cleared m_lifted.
  if (m_showingTest)
    for (CupScript* cup : ShownCups()) cup->UnselectCup();
  ShowTexts();
}

void MakerWindow::LayOut() {
  // Pours and lifts still being drawn end where they are going before the cups are filled anew.
  Tween::CompleteAll(false);
  // The count must not exceed MAX_CUPS_MAKER, the size of the cup pool indexed below. OnCupAdd and
  // OnStageLoad hold the record to that limit.
  const std::vector<HintCup> cups = m_board.Cups();
  const int n = static_cast<int>(cups.size());
  // The whole pool goes back to the store, not just the cups needed now. Otherwise a cup from a
  // larger board would stay in its row after the board has shrunk.
  for (CupScript* cup : m_cups) {
    for (auto& unit : cup->m_Waters) unit.SetWaterWaveOff(true);
    cup->ClearCup();
    cup->m_cupRect->SetParent(m_cupStore, false);
    cup->m_layoutRect = nullptr;
    cup->m_clickedParent = m_flight;
    cup->UnselectCup();
    cup->ResetCup();
    cup->m_cupRect->SetActive(false);
  }
  m_rowCups[0].clear();
  m_rowCups[1].clear();
  // From here on ShownCups and IndexOf speak of the new board.
  m_shownCount = n;
  m_rows[0]->SetActive(n > 0);
  m_rows[1]->SetActive(HasLowerRow(n));
  if (n > 0) ApplyBoardLayout(BoardLayoutFor(n, MAKER_BOARD_ROOM), *m_boardNode, m_rows);
  for (int k = 0; k < n; ++k) {
    CupScript* cup = m_cups[static_cast<size_t>(k)];
    cup->m_cupRect->SetActive(true);
    cup->m_canvsGroup->SetAlpha(1.f);
    const int row = RowOf(k, n);
    cup->m_cupRect->SetParent(m_rows[static_cast<size_t>(row)], false);
    // Being added last keeps the row's children in the order of the board, so cup k is neither
    // drawn nor tapped in another cup's place.
    cup->m_cupRect->SetAsLastSibling();
    cup->m_layoutRect = m_rows[static_cast<size_t>(row)];
    // These lists follow the rows on screen and are what the test keys look up.
    m_rowCups[static_cast<size_t>(row)].push_back(cup);
    const HintCup& laid = cups[static_cast<size_t>(k)];
    for (int s = 0; s < laid.waterCount(); ++s)
      cup->InitWater(laid.m_waters[static_cast<size_t>(s)], laid.m_isHidden[static_cast<size_t>(s)]);
  }
  // The rows are rebuilt only once their cups are all in, since the spacing depends on the
  // complete set.
  for (Node* row : m_rows) row->GetComponent<LayoutGroup>()->Rebuild();
}

void MakerWindow::ShowTexts() {
  const StageText& record = m_board.Record();
  const bool testing = m_board.Testing();
  m_title->SetText("Stage " + std::to_string(m_board.StageNumber()));
  m_file->SetText(StageTextFileName(m_board.StageNumber()) +
                  (!m_board.CanLoad() ? " · 새 파일" : m_board.NotLoaded() ? " · 불러오지 못함" : ""));
  m_unsaved->GetNode()->SetActive(m_board.Changed());

  m_message->SetText(m_board.Message());
  m_message->m_color = MessageColor(m_board.Message());
  // The target button takes the right end of the line while it shows.
  const std::optional<int> suggested = m_board.KnownSolution() ? m_board.SuggestedTarget() : std::nullopt;
  // The suggestion was asked for only with a known solution, because SuggestedTarget would
  // otherwise run the search on this thread. During a test the offer is withheld, as taking it is
  // an edit and would end the test.
  const bool offerTarget = !testing && suggested && *suggested != record.targetMove;
  m_applyTarget->GetNode()->SetActive(offerTarget);
  Node* line = m_solution->GetNode();
  // Taken about its middle, the full line reaches 336 to either side of the centre. The narrow one
  // runs from -96 - 250 = -346 to -96 + 250 = 154, which frees the right end for the button.
  line->SetSizeDelta({offerTarget ? 500.f : 672.f, line->SizeDelta().y});
  line->SetAnchoredPosition({offerTarget ? -96.f : 0.f, line->AnchoredPosition().y});
  if (const auto text = SolutionLine(m_board)) {
    m_solution->SetText(*text);
  } else {
    m_solution->SetText("최단 풀이 찾는 중…");
    // The future stays valid from the start of a search until its result is taken, so no second
    // search is started beside it. If the running one is for an older board, nothing starts now;
    // TakeSearch calls ShowTexts again when it ends, and the present board gets its turn then.
    if (!m_search.valid()) {
      // The board is remembered so that TakeSolution can tell whether the answer still fits.
      m_searchBoard = m_board.SearchBoard();
      // The thread works on its own copy of the cups and never reads m_board, which may be edited
      // meanwhile. The async policy is needed: a deferred task would never report ready to the
      // poll in Update.
      m_search = std::async(std::launch::async, [board = m_searchBoard] { return FindShortestSolution(board); });
    }
  }

  m_emptyHint->GetNode()->SetActive(record.cupCount == 0);
  m_hiddenLabel->SetText(record.isHidden ? "히든 On" : "히든 Off");
  m_testBanner->SetActive(testing);
  m_testLabel->SetText(testing ? "테스트 종료" : "테스트");
  // CanLoad looks at the folder each time, so the button follows a text that was just saved or
  // deleted.
  m_load->SetInteractable(m_board.CanLoad());
  m_cupAdd->SetInteractable(record.cupCount < MakerBoard::MAX_CUPS_MAKER);
  m_cupRemove->SetInteractable(record.cupCount > 0);
  // The button stays usable during a test because it is also the way out of it.
  m_test->SetInteractable(testing || record.cupCount > 0);
  m_undo->SetInteractable(m_board.CanUndo());
  m_redo->SetInteractable(m_board.CanRedo());
}

// ---- per frame ----

void MakerWindow::FinishSearch() {
  // Without a running search there is nothing to wait for. If the search was for an earlier board,
  // its answer is dropped and OnStageSave gets one through Solution() instead.
  if (!m_search.valid()) return;
  m_search.wait();
  TakeSearch();
}

void MakerWindow::TakeSearch() {
  // get() empties the future, so ShowTexts finds it invalid and is free to start another search.
  m_board.TakeSolution(m_searchBoard, m_search.get());
  // The board may have changed meanwhile: then its own search starts now.
  ShowTexts();
}

void MakerWindow::OnDestroy() {
  // The loop may already be gone when the window is destroyed, hence the lookup that can give
  // null.
  if (GameLoop* loop = GameLoop::CurrentOrNull()) loop->SetCloseGuard(nullptr);
  // The search cannot be stopped from here, so closing during a long one takes until it ends.
  if (m_search.valid()) m_search.wait();
}

void MakerWindow::Update(const FrameTime&) {
  // A wait of zero seconds only asks whether the result is there, so a frame is never held up by
  // the search.
  if (m_search.valid() && m_search.wait_for(std::chrono::seconds(0)) == std::future_status::ready) TakeSearch();
  HandleKeys();
  // A won test board stays until its last pour has been drawn; then the edited board comes back.
  if (m_showingTest && !m_board.Testing() && AtRest()) Refresh();
}

void MakerWindow::HandleKeys() {
  const Input& input = GameLoop::Current().GetInput();
  if (input.KeysDown().empty()) return;
  if (input.GetKey(Key::Ctrl)) {
    if (input.GetKeyDown(Key::Z)) OnUndo();
    if (input.GetKeyDown(Key::Y)) OnRedo();
    // Y is also a cup key of the upper row, so without this return Ctrl+Y would go on to the cup
    // keys during a test.
    return;
  }
  if (!m_board.Testing() || !m_showingTest) return;
  if (input.BackKeyDown()) {
    // A test is running here, so OnTest can only end it.
    OnTest();
    return;
  }
  // The row may hold fewer cups than there are keys, so the index is checked. A click that wins
  // does not lay the cups out, so m_rowCups stays unchanged while these loops run.
  for (size_t i = 0; i < ROW0_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW0_KEYS[i]) && i < m_rowCups[0].size()) m_rowCups[0][i]->Click();
  for (size_t i = 0; i < ROW1_KEYS.size(); ++i)
    if (input.GetKeyDown(ROW1_KEYS[i]) && i < m_rowCups[1].size()) m_rowCups[1][i]->Click();
}

// ---- CupHost ----

void MakerWindow::PlayCupSound(std::string_view name) { SFXManager::Instance().PlayEffect(std::string(name), 0.f); }

void MakerWindow::CheckBoardSorted() {
  // The board's copy decided the win when the pour that sealed this cup was made (the screen then
  // gives the edited board back once the pour has been drawn); a cup sealed by the lay-out wins nothing.
}
