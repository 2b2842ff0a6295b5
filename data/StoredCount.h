#pragma once
// How every stored count the game raises (launches, logins, mission counters, challenge starts,
// advert views) moves: it stops at the int32 limits instead of wrapping round, whatever a damaged
// or very old save holds, so a count never turns negative and no addition overflows.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace StoredCount {

// `count` + `by`, held within the int32 range.
constexpr int32_t Add(int32_t count, int32_t by) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} + by, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace StoredCount
