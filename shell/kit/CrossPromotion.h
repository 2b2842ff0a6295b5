#pragma once
// A promotion video card placed in a screen: plays one loaded promotion (ApiManager) in a loop and
// sends the player to the promoted game's store page when tapped, reporting the impression and the
// tap (with the player's highest stage read at that moment and the card's placement name). Shows
// nothing (opacity 0) until its first video starts, then fades in over FADE_SECONDS.
//
// Asks for a promotion when it becomes active and when the app regains focus; stops its video when
// the app loses focus, when it becomes inactive and when it goes. A list reply that arrives after
// the card is gone touches nothing. Built with Add(); owned by its node.
//
// Node names, under the card's node: Frame, Video (the VideoPlayer and the tap button), Tag/Label.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Signal.h"
#include "shell/kit/ApiManager.h"

class Button;
class GroupAlpha;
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

  // From the template.
  GroupAlpha* m_canvasGroup = nullptr;
  VideoPlayer* m_videoPlayer = nullptr;
  Button* m_videoButton = nullptr;
  std::string m_placement;

  // A card in `parent` at `place`: the video in a thin frame (8 units), with a small tag over its
  // upper left corner. A place of 16:9 plus the frame shows the video unstretched.
  static CrossPromotion* Add(Node& parent, const UiKit::Place& place, std::string placement);

  void CallPromotion();
  void PlayVideo(const ApiManager::PromoData& promoData);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void StopVideo();
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  Connection m_focus;
};
