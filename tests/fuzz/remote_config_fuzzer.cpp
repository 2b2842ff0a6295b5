// Fuzz target: a remote-configuration reply. The first line is the Retry-After header, the rest the
// body. A throttle stays within its bounds; every value of a readable answer can be asked for as the
// settings ask for it, copied and printed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/services/RemoteConfig.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string retryAfter(input.substr(0, newline));
  const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  const int64_t seconds = RemoteConfig::ThrottleSeconds(&retryAfter);
  FuzzCheck(seconds >= 0 && seconds <= RemoteConfig::MAX_THROTTLE_SECONDS, "the throttle is bounded");

  std::string why;
  const auto values = RemoteConfig::ReadAnswer(body, &why);
  FuzzCheck(values.has_value() == why.empty(), "a refused answer says why");
  if (!values) return 0;
  for (const auto& [key, value] : *values) {
    const RemoteConfigValue read(value, RemoteConfigValue::Source::Remote);
    (void)read.LongValue();
    if (const auto flag = read.BooleanValue(); flag && value.is_boolean())
      FuzzCheck(*flag == value.get<bool>(), "a boolean reads as itself");
    const RemoteConfigValue copy = read;
    FuzzCheck(copy.Json() == value, "a value copies whole");
    (void)value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  return 0;
}
