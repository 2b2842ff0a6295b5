#pragma once
// A promotion card placed in a screen: plays one loaded promotion (ApiManager) in a loop, its video or,
// for a promotion without one, its picture, and sends the player to the promoted game's store page
// when tapped, reporting the impression and the tap (with the player's highest stage read at that
// moment and the card's placement name). Shows nothing (opacity 0) until its first promotion shows,
// then fades in over FADE_SECONDS.
//
// Asks for a promotion when it becomes active and when the app has the player's attention again
// (its loop's AppState: focus regained, window restored); stops its video when the app loses focus
// or is minimised, when the card becomes inactive and when it goes. A list reply that arrives after
// the card is gone touches nothing. Built with Add(); owned by its node.
//
// Node names, under the card's node: Frame, Video (the VideoPlayer and the tap button), Video/Picture
// (the picture, under the same button), Tag/Label.

#include <string>

#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "kit/ApiManager.h"

class Button;
class GroupAlpha;
class PixelPicture;
namespace UiKit {
class Place;
}
class VideoPlayer;

class CrossPromotion : public Component {
 public:
  static constexpr float FADE_SECONDS = 0.2f;
  // Placement names of the screens that carry a card.
  static constexpr const char* PLACEMENT_CLEAR = "StageClear";
  static constexpr const char* PLACEMENT_MENU = "Menu";
  // What the cards (and the boot, which loads the list ahead of them) ask for: videos, and pictures
  // for the promotions that have no video.
  static constexpr int LOAD_TYPE = ApiManager::TYPE_VIDEO | ApiManager::TYPE_SPRITE;

  // From the template.
  GroupAlpha* m_canvasGroup = nullptr;
  VideoPlayer* m_videoPlayer = nullptr;
  Button* m_videoButton = nullptr;
  PixelPicture* m_picture = nullptr;
  std::string m_placement;

  // A card in `parent` at `place`: the video in a thin frame (8 units), with a small tag over its
  // upper left corner. A place of 16:9 plus the frame shows the video unstretched.
  static CrossPromotion* Add(Node& parent, const UiKit::Place& place, std::string placement);

  void CallPromotion();
  // Shows the promotion: its video when it has one that plays, else its picture.
  void PlayVideo(const ApiManager::PromoData& promoData);
  // Whether a promotion was put up (a video set or a picture shown).
  bool HasPromotion() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopVideo();
  void FollowAttention();
  Connection m_focus, m_pause;
  bool m_attended = true;
};
