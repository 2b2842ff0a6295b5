#pragma once
// The rating request, offered after certain stages: five stars, unlit until the player taps one,
// which lights it and those before it. Four or five lead to the game's page in the store
// ("ReviewHigh"); one to three open the message view, whose text is sent to the maker's server
// through ApiManager::SendFeedback. Send thanks the player (the thanks view, which closes the popup
// by itself after THANKS_SECONDS, or at once with OK); Send can only follow a chosen star. Later
// leaves the offer for the next qualifying stage; No, a high rating, an empty message and a message
// the server took ("ReviewLow") end it for good (GameData::isReview); a message that did not arrive
// leaves it open. The back key closes it like Later (while the player types, the first press only
// ends the typing).
//
// The message view's box is a text field that wraps and takes Enter as a line break, capped at
// MAX_MESSAGE code points; it has the keyboard as soon as the view is shown. A message of nothing
// but spaces and line breaks counts as empty; what is sent is the message without them at its ends.
//
// Node names, under ReviewPopup/Panel: Rating/Star1 ... Star5, Rating/Later, Rating/No;
// Message/Title, Message/Box (the field), Message/Send; Thanks/Heart, Thanks/Text, Thanks/OK.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/scene/Node.h"
#include "kit/TWPopup.h"

class GroupAlpha;
class Image;
class TextField;

class ReviewPopup : public TWPopup {
 public:
  OverlayKind Kind() const override { return OverlayKind::Offer; }
  static constexpr int HIGH_FROM = 4;  // the least number of stars that counts as a high rating
  static constexpr size_t MAX_MESSAGE = 1000;  // code points
  static constexpr float THANKS_SECONDS = 2.f;  // the thanks stand this long before the popup closes

  static void Template(Node& root);

  // A star button: lights the stars up to `star`, then rates low or high by it.
  void OnClickStar(int star);
  void OnClickLowScore(int score);
  void OnClickHighScore();
  void OnClickSendMail();
  void OnClickLater();
  void OnClickNo();
  // Puts `text` in the message field, as if typed (cleaned and cut at MAX_MESSAGE code points).
  void SetMessage(std::string_view text);
  // The message as it would be sent: the field's text without spaces and line breaks at its ends.
  std::string Message() const;
  // How many of the five stars are lit.
  int LitStars() const;
  bool Thanking() const { return m_thanking; }

  GroupAlpha* m_cgReview = nullptr;
  GroupAlpha* m_cgMessage = nullptr;
  GroupAlpha* m_cgThanks = nullptr;
  TextField* m_txtMessage = nullptr;
  int m_score = 0;

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { OnClickLater(); }

 private:
  void LightStars(int count);
  void ShowThanks();
  Node* m_panel = nullptr;
  std::array<Image*, 5> m_imgStars{};
  bool m_thanking = false;
};
