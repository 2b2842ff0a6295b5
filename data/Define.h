#pragma once
// Named keys and constants shared by the whole game: preference keys (a key ending in "_" is a prefix
// that the accessor completes), scene names, advert item rewards, the pass grid, the auto-hint delay,
// and the addresses, identifiers and service settings that each build supplies in
// assets/settings/build.json.

#include <string>

struct Define {
  // Preference keys.
  static constexpr const char* KEY_LAUNCH_COUNT = "launch_count";
  static constexpr const char* KEY_STAGE = "stage";
  static constexpr const char* KEY_MAX_STAGE = "max_stage";
  static constexpr const char* KEY_STAGE_BONUS_CLAIM = "stage_bonus_claim";
  static constexpr const char* KEY_SAVED_STAGE_ = "saved_stage_";
  static constexpr const char* KEY_CHALLENGE = "challenge";
  static constexpr const char* KEY_CHALLENGE_BONUS_CLAIM = "challenge_bonus_claim_1";
  static constexpr const char* KEY_SAVED_CHALLENGE_ = "saved_challenge_";
  // The pours made so far on the board in play, so that it resumes after the game is closed.
  static constexpr const char* KEY_BOARD_MOVES_STAGE_ = "board_moves_stage_";
  static constexpr const char* KEY_BOARD_MOVES_CHALLENGE_ = "board_moves_challenge_";
  static constexpr const char* KEY_CHALLENGE_SCORE = "challenge_score";
  static constexpr const char* KEY_CHALLENGE_COUNT = "challenge_count";
  static constexpr const char* KEY_STAGE_SCORE = "stage_score";
  static constexpr const char* KEY_PASS_CLAIM_NORMAL = "pass_claim_normal";
  static constexpr const char* KEY_PASS_CLAIM_LOW = "pass_claim_low";
  static constexpr const char* KEY_PASS_CLAIM_HIGH = "pass_claim_high";
  static constexpr const char* KEY_SOUND = "sound";
  static constexpr const char* KEY_NOTI = "noti";
  static constexpr const char* KEY_HAPTIC = "haptic";
  static constexpr const char* KEY_BGPARTICLE = "bg_particle";
  static constexpr const char* KEY_HINT = "bg_hint";
  static constexpr const char* KEY_COLOUR_MARKS = "colour_marks";      // 1: a symbol on every unit of water
  static constexpr const char* KEY_REDUCED_MOTION = "reduced_motion";  // 1: calm animations
  static constexpr const char* KEY_USER_DATA = "user_data";
  static constexpr const char* KEY_MISSION = "mission";
  static constexpr const char* KEY_LOGIN_TIME = "login_time";
  static constexpr const char* KEY_LOGIN_COUNT = "login_count";
  static constexpr const char* KEY_LOGIN_BONUS_COUNT = "login_bonus_count";
  static constexpr const char* KEY_LOGIN_CLAIM = "login_claim";
  static constexpr const char* KEY_FREE_GOLD_CLAIM = "free_gold_claim";
  static constexpr const char* KEY_FREE_GOLD_ADS = "free_gold_ads";
  static constexpr const char* KEY_ADS_COOLTIME_ = "ads_cooltime_";
  static constexpr const char* KEY_ADS_COUNT_ = "ads_count_";
  static constexpr const char* KEY_CHALLENGE_PLAY = "challenge_play";
  static constexpr const char* ADS_FREE_GOLD = "ads_free_gold";  // appended to KEY_ADS_COOLTIME_ by the shop
  static constexpr const char* KEY_MAIL_LIST = "mail_list";
  static constexpr const char* KEY_MAIL_CLAIM_ = "mail_claim_";
  static constexpr const char* KEY_MAIL_DELETE_ = "mail_delete_";
  static constexpr const char* KEY_IS_REVIEW = "is_review";

  // Numbers.
  static constexpr int KEY_MAIL_COUNT = 8;          // mail ids 0 … 7 whose flags are cleared each day
  static constexpr float AUTO_HINT_TIME = 5.0f;     // seconds without a tap before the auto hint
  static constexpr int ITEM_UNDO_ADS_REWARD = 3;
  static constexpr int ITEM_CUP_ADD_ADS_REWARD = 1;
  static constexpr int ITEM_HINT_ADS_REWARD = 2;
  static constexpr int PASS_LEVEL_STEP = 10;        // stages per pass level
  static constexpr int PASS_LEVEL_MAX = 200;        // last stage that counts as a pass level

  // Scenes.
  static constexpr const char* SCENE_SPLASH = "Splash";
  static constexpr const char* SCENE_GAME = "Game";

  // Addresses and identifiers of this build, read once from assets/settings/build.json.
  static const std::string& PrivacyPolicy();
  static const std::string& TermsOfService();
  static const std::string& ReviewUrl();
  static const std::string& DisplayName();     // the app's name as players see it
  static const std::string& PackageId();
  static const std::string& SupportAddress();  // where the help mail goes
  static const std::string& FeedbackServer();  // the maker's web server ("https://host"); empty: none
  static const std::string& AdsSdkKey();
  static const std::string& AdsRewardKey();
  static const std::string& BidAppId();
  static const std::string& BidRewardId();
  // The remote configuration: an http(s) address, or a local file for development; empty for none.
  static const std::string& RemoteConfigUrl();
  static double RemoteConfigTimeoutSeconds();  // seconds a fetch may take, 10 when not set
  // This app's package id ("com.cuplora.game").
  static const std::string& PackageName();
  // The app's display name and version, as sent with rating feedback.
  static const std::string& AppName();
  // The version is the project's at build time ("1.4.0").
  static const std::string& AppVersion();
  // The maker's web server (promotion list, feedback, remote configuration when RemoteConfigUrl is
  // empty): "http(s)://host[:port]"; empty turns promotion and feedback off.
  static const std::string& ServerUrl();
  // The platform text of the promotion request ("aos" or "ios"); empty: no promotion is requested.
  static const std::string& PromotionPlatform();
  // The web page of an app's store entry, "{0}" standing for its package id (the desktop's store page).
  static const std::string& StorePageUrl();
};
