/*
 * Builds a video card and keeps it supplied with promotions from ApiManager. Becoming active or
 * regaining focus leads to CallPromotion, which picks a random loaded entry or requests the list,
 * and PlayVideo then points the player, the tap listener and the reports at that entry. The card
 * stays transparent until a video plays. The flag behind m_alive is shared with pending requests,
 * so a late reply can tell that the card is gone.
 */
#include "shell/kit/CrossPromotion.h"

#include "data/GameData.h"
#include "engine/AppFocus.h"
#include "engine/Attribution.h"
#include "engine/Button.h"
#include "engine/GroupAlpha.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "engine/VideoPlayer.h"
#include "shell/kit/UiKit.h"

using UiKit::Place;

namespace {
constexpr float FRAME = 8.f;  // the frame's width around the video
}

CrossPromotion* CrossPromotion::Add(Node& parent, const Place& place, std::string placement) {
  Node* root = UiKit::AddNode(parent, "CrossPromotion", place);
  auto* group = root->AddComponent<GroupAlpha>();
  UiKit::AddPanel(*root, "Frame", Place::Stretch(), "panels/popup.svg", UiKit::ImageStyle{.borderScale = 0.3f});
  Node* video = UiKit::AddNode(*root, "Video", Place::Stretch(FRAME, FRAME, FRAME, FRAME));
  auto* player = video->AddComponent<VideoPlayer>();
  player->m_isLooping = true;
  auto* button = video->AddComponent<Button>();
  button->m_targetGraphic = player;
  // A small ribbon over the video's upper left corner.
  Node* tag = UiKit::AddPanel(*root, "Tag", Place::Box({0.f, 1.f}, {150.f, 34.f}, {-6.f, -4.f}, {0.f, 1.f}),
                              "panels/ribbon.svg", UiKit::ImageStyle{.borderScale = 0.35f})
                  ->GetNode();
  UiKit::AddTerm(*tag, "Label", Place::Stretch(16.f, 3.f, 16.f, 5.f), "Ui_CrossPromotion",
                 UiKit::TextStyle{.size = 22.f, .shadow = UiKit::SHADOW_DROP});
  // The card's pointers are filled in only after the component is added, which is why the other
  // methods check them for null. The alpha is set to 0 here too, as Awake skips a card that has no
  // group yet.
  auto* card = root->AddComponent<CrossPromotion>();
  card->m_canvasGroup = group;
  card->m_videoPlayer = player;
  card->m_videoButton = button;
  card->m_placement = std::move(placement);
  group->SetAlpha(0.f);
  return card;
}

void CrossPromotion::Awake() {
  if (m_canvasGroup) m_canvasGroup->SetAlpha(0.f);
}

// The focus connection lasts only while the card is active. Each return of focus goes through
// CallPromotion again, so another promotion may replace the one shown before.
void CrossPromotion::OnEnable() {
  m_focus = AppFocus::Changed().Connect([this](bool focused) {
    if (focused)
      CallPromotion();
    else
      StopVideo();
  });
  CallPromotion();
}

void CrossPromotion::OnDisable() {
  m_focus.Reset();
  StopVideo();
}

void CrossPromotion::OnDestroy() {
  *m_alive = false;
  m_focus.Reset();
  StopVideo();
}

void CrossPromotion::StopVideo() {
  if (m_videoPlayer && m_videoPlayer->IsPlaying()) m_videoPlayer->Stop();
}

void CrossPromotion::CallPromotion() {
  ApiManager& api = ApiManager::Instance();
  const auto& loaded = api.GetPromoDatas();
  if (loaded.empty()) {
    // The request gets a weak pointer, so it doesn't keep the flag alive. The reply has to test
    // both the pointer and the value before it touches any member.
    std::weak_ptr<bool> alive = m_alive;
    api.LoadPromotion(ApiManager::TYPE_VIDEO, nullptr,
                      [this, alive](const ApiManager::PromoData& promotion) {
                        const auto living = alive.lock();
                        if (!living || !*living) return;
                        // An address already set means an earlier reply or call has filled the
                        // card, and later replies must not replace it. An entry without a video
                        // sets no address, so the next one still gets its chance.
                        if (m_videoPlayer && m_videoPlayer->Url().empty()) PlayVideo(promotion);
                      },
                      nullptr, nullptr);
    return;
  }
  PlayVideo(loaded[static_cast<size_t>(Random::Current().Range(0, static_cast<int>(loaded.size())))]);
}

void CrossPromotion::PlayVideo(const ApiManager::PromoData& promoData) {
  if (!m_videoPlayer || !promoData.videoData) return;
  m_videoPlayer->SetUrl(*promoData.videoData);
  m_videoPlayer->Stop();
  // PlayVideo runs again for every new promotion. Without this, one tap would also open and report
  // the earlier ones.
  m_videoButton->RemoveAllListeners();
  const std::string& campaign = ApiManager::Instance().GetSettings().package;
  const AttributionValues site{{"af_siteid", promoData.prType}};
  Attribution::Current().RecordCrossPromotionImpression(promoData.prId, campaign, site);
  Attribution::Current().SendEvent("af_cross_promotion_impression", {{"targetId", promoData.prId},
                                                           {"stage", std::to_string(GameData::Instance().MaxStage())},
                                                           {"placement", m_placement}});
  // The promotion is captured by value, so the tap doesn't depend on the caller's object or on the
  // loaded list staying as it is.
  m_videoButton->AddListener([this, promoData] {
    if (promoData.onClick) promoData.onClick(this);
    // The stage as it stands at the tap.
    Attribution::Current().SendEvent("af_cross_promotion_click", {{"targetId", promoData.prId},
                                                        {"stage", std::to_string(GameData::Instance().MaxStage())},
                                                        {"placement", m_placement}});
  });
  // When playback doesn't start, the opacity is left alone, so a card that has shown nothing yet
  // stays invisible.
  if (!m_videoPlayer->Play()) return;
  if (m_canvasGroup) m_canvasGroup->TweenAlpha(1.f, FADE_SECONDS);
}
