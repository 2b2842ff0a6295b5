#include "kit/CrossPromotion.h"

#include <algorithm>

#include "data/GameData.h"
#include "engine/base/Random.h"
#include "engine/base/Weak.h"
#include "engine/draw/PixelPicture.h"
#include "engine/draw/VideoPlayer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/GroupAlpha.h"
#include "engine/scene/Node.h"
#include "engine/services/Attribution.h"
#include "engine/widgets/Button.h"
#include "kit/UiKit.h"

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
  // The picture lies under the video's button: taps go through it to the button.
  Node* pictureNode = UiKit::AddNode(*video, "Picture", Place::Stretch());
  auto* picture = pictureNode->AddComponent<PixelPicture>();
  picture->m_raycastTarget = false;
  // A small ribbon over the video's upper left corner.
  Node* tag = UiKit::AddPanel(*root, "Tag", Place::Box({0.f, 1.f}, {150.f, 34.f}, {-6.f, -4.f}, {0.f, 1.f}),
                              "panels/ribbon.svg", UiKit::ImageStyle{.borderScale = 0.35f})
                  ->GetNode();
  // A small card gets a smaller ribbon, so that it leaves most of the video to see.
  tag->SetScale(std::clamp(root->SizeDelta().x / 300.f, 0.75f, 1.f));
  UiKit::AddTerm(*tag, "Label", Place::Stretch(16.f, 3.f, 16.f, 5.f), "Ui_CrossPromotion",
                 UiKit::TextStyle{.size = 22.f, .shadow = UiKit::SHADOW_DROP});
  auto* card = root->AddComponent<CrossPromotion>();
  card->m_canvasGroup = group;
  card->m_videoPlayer = player;
  card->m_videoButton = button;
  card->m_picture = picture;
  card->m_placement = std::move(placement);
  group->SetAlpha(0.f);
  group->m_blocksRaycasts = false;  // an unseen card takes no tap meant for what lies under it
  return card;
}

void CrossPromotion::Awake() {
  if (m_canvasGroup) {
    m_canvasGroup->SetAlpha(0.f);
    m_canvasGroup->m_blocksRaycasts = false;
  }
}

void CrossPromotion::OnEnable() {
  if (GameLoop* loop = GameLoop::CurrentOrNull()) {
    AppState& app = loop->App();
    m_attended = app.IsAttended();
    m_focus = app.FocusChanged().Connect([this](bool) { FollowAttention(); });
    m_pause = app.PauseChanged().Connect([this](bool) { FollowAttention(); });
  }
  if (m_attended) CallPromotion();
}

// Back in front of the player: a promotion again (perhaps another), from its start; gone from
// there: the video stops.
void CrossPromotion::FollowAttention() {
  GameLoop* loop = GameLoop::CurrentOrNull();
  const bool attended = !loop || loop->App().IsAttended();
  if (attended == m_attended) return;
  m_attended = attended;
  if (attended)
    CallPromotion();
  else
    StopVideo();
}

void CrossPromotion::OnDisable() {
  m_focus.Reset();
  m_pause.Reset();
  StopVideo();
}

void CrossPromotion::OnDestroy() {
  m_focus.Reset();
  m_pause.Reset();
  StopVideo();
}

void CrossPromotion::StopVideo() {
  if (m_videoPlayer && m_videoPlayer->IsPlaying()) m_videoPlayer->Stop();
}

void CrossPromotion::CallPromotion() {
  ApiManager& api = ApiManager::Instance();
  const auto& loaded = api.GetPromoDatas();
  if (loaded.empty()) {
    api.LoadPromotion(LOAD_TYPE, nullptr, BindAlive(this, [this](const ApiManager::PromoData& promotion) {
                        // The first promotion that loads shows; later ones wait for the next showing.
                        if (!HasPromotion()) PlayVideo(promotion);
                      }),
                      nullptr, nullptr);
    return;
  }
  PlayVideo(loaded[static_cast<size_t>(Random::Current().Range(0, static_cast<int>(loaded.size())))]);
}

bool CrossPromotion::HasPromotion() const {
  return (m_videoPlayer && !m_videoPlayer->Url().empty()) || (m_picture && m_picture->Picture());
}

void CrossPromotion::PlayVideo(const ApiManager::PromoData& promoData) {
  if (!m_videoPlayer || (!promoData.videoData && !promoData.imgData)) return;
  m_videoPlayer->SetUrl(promoData.videoData ? *promoData.videoData : std::filesystem::path());
  m_videoPlayer->Stop();
  // A video that does not play leaves its picture, when it has one.
  const bool playing = promoData.videoData && m_videoPlayer->Play();
  if (!playing) m_videoPlayer->SetUrl({});
  if (m_picture) m_picture->SetPicture(playing ? nullptr : promoData.imgData);
  m_videoButton->RemoveAllListeners();
  if (!playing && !promoData.imgData) {
    if (m_canvasGroup) {
      m_canvasGroup->SetAlpha(0.f);  // nothing to show, and nothing to tap
      m_canvasGroup->m_blocksRaycasts = false;
    }
    return;
  }
  const std::string& campaign = ApiManager::Instance().GetSettings().package;
  const AttributionValues site{{"af_siteid", promoData.prType}};
  Attribution::Current().RecordCrossPromotionImpression(promoData.prId, campaign, site);
  Attribution::Current().SendEvent("af_cross_promotion_impression", {{"targetId", promoData.prId},
                                                           {"stage", std::to_string(GameData::Instance().MaxStage())},
                                                           {"placement", m_placement}});
  m_videoButton->AddListener([this, promoData] {
    if (promoData.onClick) promoData.onClick(this);
    // The stage as it stands at the tap.
    Attribution::Current().SendEvent("af_cross_promotion_click", {{"targetId", promoData.prId},
                                                        {"stage", std::to_string(GameData::Instance().MaxStage())},
                                                        {"placement", m_placement}});
  });
  if (m_canvasGroup) {
    m_canvasGroup->m_blocksRaycasts = true;
    m_canvasGroup->TweenAlpha(1.f, FADE_SECONDS);
  }
}
