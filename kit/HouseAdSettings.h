#pragma once
// The settings of the local advert network and its bidder (assets/settings/ads.json): how often a
// request is filled or fails, whether the device is online, how long loads, bids and the advert
// itself take, and what an impression earns. A plain value: the network keeps its own copy, which a
// test may change at any time (the next request reads it).

#include <string>
#include <string_view>

struct HouseAdSettings {
  static constexpr const char* FILE_PATH = "settings/ads.json";

  std::string mediationName = "Cuplora House Ads";  // reported as the mediation platform
  std::string networkName = "House";                // the network that fills every request
  bool networkAvailable = true;  // false: the device is offline; loads fail and no load is requested
  float initSeconds = 0.5f;      // real seconds from InitializeSdk to the initialised event
  float loadSeconds = 0.8f;      // real seconds a load takes before it reports
  float fillRate = 1.f;          // 0 … 1: share of answered loads that come back with an advert
  float loadFailureRate = 0.f;   // 0 … 1: share of loads that fail with a network error
  float displayFailureRate = 0.f;  // 0 … 1: share of shows that fail to display
  float advertSeconds = 15.f;    // real seconds the player watches before the reward is earned
  double revenueUsd = 0.0;       // revenue of one impression without a bid, US dollars
  float bidSeconds = 0.3f;       // real seconds a bid request takes
  float bidFailureRate = 0.f;    // 0 … 1: share of bid requests answered with an error
  double bidPriceUsd = 0.0;      // what a won bid pays per impression, US dollars

  // The packaged file; a missing file or a missing or malformed field keeps the default (logged).
  static HouseAdSettings Load();
  // The same from a JSON text (`origin` names it in the log).
  static HouseAdSettings Parse(std::string_view json, std::string_view origin = FILE_PATH);
};
