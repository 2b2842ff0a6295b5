#pragma once
// The small request sender of the maker's web server: a form POST (or GET) with one field "params",
// the Base64 of the compact JSON text of the given fields. The answer comes back on the game loop:
// the body of a reply with a success status, or nothing for any other status. A request that gets no
// answer at all (no connection, time-out, a reply past the size cap) is logged and calls nothing
// but the optional `onNoAnswer`, for the callers that must know a message did not arrive.
// A redirect is followed only on the same host; one to another host counts as no answer.
// Log lines name the path and the outcome only: never the fields, the params or the reply.
// Destroying the sender cancels what it has in flight. Loop thread only.
//
//   BestApi api;
//   api.POST(url, {{"game", "Cuplora"}}, [](std::optional<std::string> body) { ... });

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/Http.h"

class BestApi {
 public:
  using Callback = std::function<void(std::optional<std::string> body)>;
  using NoAnswer = std::function<void()>;
  static constexpr double TIMEOUT_SECONDS = 15.0;
  static constexpr size_t MAX_REPLY_BYTES = 256u << 10;

  BestApi() = default;
  ~BestApi();
  BestApi(const BestApi&) = delete;
  BestApi& operator=(const BestApi&) = delete;

  // `fields` must be a JSON object; its members are sent in their order.
  void POST(const std::string& url, const nlohmann::ordered_json& fields, Callback callback,
            NoAnswer onNoAnswer = nullptr);
  void GET(const std::string& url, const nlohmann::ordered_json& fields, Callback callback);

  // The "params" value: Base64 of the compact JSON text ("{}" gives "e30=").
  static std::string Params(const nlohmann::ordered_json& fields);
  // The address without its query, for log lines.
  static std::string ForLog(const std::string& url);

  // Requests still waiting for their answer.
  size_t Pending();

 private:
  void Send(HttpRequest request, Callback callback, NoAnswer onNoAnswer);
  std::vector<HttpHandle> m_requests;
};
