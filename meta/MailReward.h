#pragma once
// The eight mails a day's three are drawn from: mail 0 is the advert mail, paid for watching a
// rewarded advert; the others are paid at once.

#include <array>

struct MailReward {
  static constexpr int REWARD_COIN = 0;
  static constexpr int REWARD_UNDO = 1;
  static constexpr int REWARD_HINT = 2;
  static constexpr int REWARD_CUPADD = 3;

  static constexpr int ADVERT_MAIL = 0;
  static constexpr int MAIL_COUNT = 8;

  static constexpr std::array<int, MAIL_COUNT> rewardTypeList = {REWARD_COIN, REWARD_UNDO, REWARD_HINT, REWARD_COIN,
                                                                 REWARD_UNDO, REWARD_HINT, REWARD_COIN, REWARD_CUPADD};
  static constexpr std::array<int, MAIL_COUNT> rewardList = {300, 2, 1, 50, 4, 2, 100, 1};

  static constexpr bool IsMail(int mail) { return mail >= 0 && mail < MAIL_COUNT; }
  static constexpr int GetRewardType(int mail) { return IsMail(mail) ? rewardTypeList[mail] : REWARD_COIN; }
  static constexpr int GetRewards(int mail) { return IsMail(mail) ? rewardList[mail] : 0; }
};
