/*
 * Packs JSON fields into one Base64 form value and sends it over HTTP, in the body for a POST and
 * in the query for a GET. Both end in Send, which sets the limits and sorts the outcome into no
 * answer, a refused status or a body. Send also keeps each handle in m_requests, the list that
 * Pending counts and the destructor cancels.
 */
#include "kit/BestApi.h"

#include <algorithm>

#include <spdlog/spdlog.h>

#include "kit/TWMisc.h"

BestApi::~BestApi() {
  for (HttpHandle& h : m_requests) h.Cancel();
}

// Broken UTF-8 in a text becomes U+FFFD rather than stopping the request.
std::string BestApi::Params(const nlohmann::ordered_json& fields) {
  return TWMisc::EncodeBase64(fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Cuts at the first '?' or '#': "a/b?x=1" gives "a/b". With neither, find_first_of returns npos
// and substr keeps the whole text.
std::string BestApi::ForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

size_t BestApi::Pending() {
  std::erase_if(m_requests, [](const HttpHandle& h) { return h.Done(); });
  return m_requests.size();
}

void BestApi::POST(const std::string& url, const nlohmann::ordered_json& fields, Callback callback,
                   NoAnswer onNoAnswer) {
  HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.body = Http::FormEncode({{"params", Params(fields)}});
  request.contentType = "application/x-www-form-urlencoded";
  Send(std::move(request), std::move(callback), std::move(onNoAnswer));
}

void BestApi::GET(const std::string& url, const nlohmann::ordered_json& fields, Callback callback) {
  HttpRequest request;
  // An address that already has a query is extended with "&", since a second "?" would not start a
  // new parameter.
  request.url = url + (url.find('?') == std::string::npos ? "?" : "&") + Http::FormEncode({{"params", Params(fields)}});
  Send(std::move(request), std::move(callback), nullptr);
}

void BestApi::Send(HttpRequest request, Callback callback, NoAnswer onNoAnswer) {
  request.timeoutSeconds = TIMEOUT_SECONDS;
  request.maxBodyBytes = MAX_REPLY_BYTES;
  request.redirectsAcrossHosts = false;  // what the maker's server says comes from the maker's server
  // Taken before the request is moved away below; the callback needs it for its log lines.
  const std::string where = ForLog(request.url);
  Pending();  // forget finished requests
  m_requests.push_back(Http::Send(std::move(request), [where, callback = std::move(callback),
                                                                 onNoAnswer = std::move(onNoAnswer)](const HttpResponse& r) {
    if (!r.error.empty()) {
      spdlog::error("BestApi {}: no answer ({})", where, r.tooLong ? "reply too long" : r.timedOut ? "time-out" : "failed");
      if (onNoAnswer) onNoAnswer();
      return;
    }
    if (!r.Ok()) spdlog::error("BestApi {}: status {}", where, r.status);
    if (callback) callback(r.Ok() ? std::optional<std::string>(r.body) : std::nullopt);
  }));
}
