/*
 * Polls the preference store from Update and, on the first problem or repair it finds, fills two
 * localised lines and runs a fade in, a hold and a fade out. Awake builds the view hidden, Show
 * sets the texts and restarts the timer, and Fade turns the elapsed time into an opacity. The
 * latches m_shown and m_shownRepair keep a message from coming back. All timing rests on m_age and
 * m_leaveAt, so Dismiss only has to move m_leaveAt.
 */
#include "shell/SaveWarningBanner.h"

#include <algorithm>

#include "engine/draw/Image.h"
#include "engine/draw/Sprite.h"
#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/widgets/Button.h"
#include "kit/TWPopupTerm.h"
#include "kit/TWSafeAreaUI.h"
#include "kit/Overlays.h"

namespace {
constexpr const char* NODE_NAME = "SaveWarning";
constexpr Vector2 PANEL_SIZE{660.f, 132.f};
constexpr float PANEL_TOP = 236.f;  // below the stage title and the move gauge
constexpr float TEXT_LEFT = 108.f;  // right of the icon
}  // namespace

SaveWarningBanner* SaveWarningBanner::Attach(GameLoop& loop) {
  Node& overlay = loop.OverlayRoot();
  // Found by component, not by node name, and only among the direct children of the overlay root.
  for (int i = 0; i < overlay.ChildCount(); ++i)
    if (auto* banner = overlay.Child(i)->GetComponent<SaveWarningBanner>()) return banner;
  Node* node = overlay.CreateChild(NODE_NAME);
  node->SetStretch();
  Overlays::Raise(*node, OverlayKind::SaveBanner);
  return node->AddComponent<SaveWarningBanner>();
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// SaveProblem grows. The last return serves a value outside the listed ones.
std::string SaveWarningBanner::ReasonTerm(SaveProblem problem) {
  switch (problem) {
    case SaveProblem::None: return {};
    case SaveProblem::ReadOnlyFile: return "Ui_Save_Reason_ReadOnlyFile";
    case SaveProblem::UnreadableFile: return "Ui_Save_Reason_UnreadableFile";
    case SaveProblem::ReadOnlyFolder: return "Ui_Save_Reason_ReadOnlyFolder";
    case SaveProblem::DiskFull: return "Ui_Save_Reason_DiskFull";
    case SaveProblem::InUse: return "Ui_Save_Reason_InUse";
    case SaveProblem::DiskError: return "Ui_Save_Reason_DiskError";
    case SaveProblem::NotAFile: return "Ui_Save_Reason_NotAFile";
    case SaveProblem::Unavailable: return "Ui_Save_Reason_Unavailable";
  }
  return "Ui_Save_Reason_Unavailable";
}

void SaveWarningBanner::Awake() {
  m_view = GetNode()->CreateChild("View");
  m_view->SetStretch();
  // The safe area keeps the banner clear of a notch.
  m_view->AddComponent<TWSafeAreaUI>()->top = true;
  m_group = m_view->AddComponent<GroupAlpha>();

  m_panel = m_view->CreateChild("Panel");
  m_panel->SetBox({0.5f, 1.f}, PANEL_SIZE, {0.f, -PANEL_TOP}, {0.5f, 1.f});
  auto* card = m_panel->AddComponent<Image>(Sprite::Load("panels/dark.svg"));
  card->m_type = ImageType::Sliced;
  m_panel->AddComponent<Button>()->AddListener([this] { Dismiss(); });

  Node* icon = m_panel->CreateChild("Icon");
  icon->SetBox({0.f, 0.5f}, {64.f, 64.f}, {58.f, 0.f});
  auto* iconImage = icon->AddComponent<Image>(Sprite::Load("icons/info.svg"));
  iconImage->m_preserveAspect = true;
  iconImage->m_raycastTarget = false;

  auto label = [&](const char* name, const char* term, float size, float y, Color color, FontWeight weight) {
    Node* node = m_panel->CreateChild(name);
    node->SetBox({0.f, 0.5f}, {PANEL_SIZE.x - TEXT_LEFT - 28.f, 50.f}, {TEXT_LEFT, y}, {0.f, 0.5f});
    auto* text = node->AddComponent<Text>(std::string(), size);
    text->m_color = color;
    text->m_alignment = TextAlign::MiddleLeft;
    text->m_shrinkToFit = true;
    text->m_minFontSize = 16.f;
    return node->AddComponent<TWPopupTerm>(term, weight);
  };
  m_title = label("Title", TITLE_TERM, 32.f, 24.f, Color(1.f, 0.86f, 0.42f, 1.f), FontWeight::Bold);
  m_reason = label("Reason", "", 26.f, -26.f, Color::White(), FontWeight::Regular);

  // Only the view is switched off. Were the banner's own node inactive, Update would no longer
  // look at the store.
  m_view->SetActive(false);
}

bool SaveWarningBanner::IsShowing() const { return m_view && m_view->ActiveSelf(); }

void SaveWarningBanner::Update(const FrameTime& time) {
  if (IsShowing()) Fade(static_cast<float>(time.unscaledDeltaTime));
  // Each once a run; a save that cannot be kept says so even over the news of a repair.
  const PreferenceStore& store = PreferenceStore::Current();
  // The latch is set before showing and never cleared, so a later, different problem stays silent.
  // Returning here leaves a repair to the next frame, which then marks it without displaying it.
  if (m_shown == SaveProblem::None) {
    if (const SaveProblem problem = store.Problem(); problem != SaveProblem::None) {
      m_shown = problem;
      Show(TITLE_TERM, ReasonTerm(problem));
      return;
    }
  }
  if (!m_shownRepair && store.Repaired()) {
    m_shownRepair = true;
    if (m_shown == SaveProblem::None) Show(REPAIRED_TITLE_TERM, REPAIRED_TERM);
  }
}

void SaveWarningBanner::Show(const char* title, const std::string& reason) {
  m_title->SetTerm(title);
  m_reason->SetTerm(reason);
  Overlays::Raise(*GetNode(), OverlayKind::SaveBanner);
  m_view->SetActive(true);
  m_group->SetAlpha(0.f);
  m_age = 0.f;
  // 0.3 + 8 = 8.3: the fade out begins at 8.3 seconds and the view is switched off at 8.6.
  m_leaveAt = FADE_SECONDS + SHOW_SECONDS;
}

// Timed by the banner itself on real time, not by tweens: the game completes every tween when it
// lays out a board (the first one right after the start), which would end the banner at once.
void SaveWarningBanner::Fade(float seconds) {
  m_age += seconds;
  if (m_age >= m_leaveAt + FADE_SECONDS) {
    m_view->SetActive(false);
    return;
  }
  // The lower of the two ramps wins. At age 0.15 the way in gives 0.5 and the way out is clamped
  // to 1, so alpha is 0.5; at 8.45 it is the way out that gives 0.5.
  const float in = std::min(m_age / FADE_SECONDS, 1.f);
  const float out = std::clamp((m_leaveAt + FADE_SECONDS - m_age) / FADE_SECONDS, 0.f, 1.f);
  m_group->SetAlpha(std::min(in, out));
}

void SaveWarningBanner::Dismiss() {
  if (!IsShowing()) return;
  // Out from the alpha it has now.
  m_leaveAt = std::min(m_leaveAt, m_age - (1.f - m_group->m_alpha) * FADE_SECONDS);
}
