#pragma once
// The rating request, offered after certain stages: five stars. Four or five lead to the game's
// page in the store ("ReviewHigh"); one to three open the message view, whose text is sent to the
// maker's feedback address ("ReviewLow"). Later leaves the offer for the next qualifying stage; No
// and every rating end it for good (GameData::isReview). The back key closes it like Later.
//
// Node names, under ReviewPopup/Panel: Rating/Star1 ... Star5, Rating/Later, Rating/No;
// Message/Title, Message/Box/Text, Message/Send.

#include <string>
#include <string_view>

#include "engine/Node.h"
#include "shell/kit/TWPopup.h"

class GroupAlpha;
class Text;

class ReviewPopup : public TWPopup {
 public:
  static constexpr int HIGH_FROM = 4;  // the least number of stars that counts as a high rating
  static constexpr int MAX_MESSAGE = 2000;

  static void Template(Node& root);

  void OnClickLowScore(int score);
  void OnClickHighScore();
  void OnClickSendMail();
  void OnClickLater();
  void OnClickNo();
  // The typed message (capped at MAX_MESSAGE bytes, cut at a character boundary).
  void SetMessage(std::string_view text);

  // The feedback request's `params`: Base64 of the compact JSON {"game", "version", "score", "body"}.
  static std::string FeedbackParams(std::string_view game, std::string_view version, int score, std::string_view body);
  // Where the feedback goes: "{server}/POST/Feedback"; empty without a server.
  static std::string FeedbackUrl(std::string_view server);

  GroupAlpha* m_cgReview = nullptr;
  GroupAlpha* m_cgMessage = nullptr;
  Text* m_txtMessage = nullptr;
  int m_score = 0;
  std::string m_server;  // the maker's web server; the build's setting

 protected:
  void OnShow() override;
  void OnBackButtonPressed() override { OnClickLater(); }

 private:
  Node* m_panel = nullptr;
};
