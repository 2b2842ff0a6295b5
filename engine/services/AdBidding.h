#pragma once
// The header-bidding service that runs before the first advert load: initialised with an app id,
// it answers a video bid request for a slot with a bid response or an error, which the mediation
// service then receives as a local extra value. Like AdMediation, only the shape lives here; the
// shell supplies the implementation. Answers arrive on the game loop. Loop thread only.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct BidResponse {
  std::string slotId;
  double priceUsd = 0.0;  // what the bidder pays for one impression, US dollars
  std::string payload;    // the text handed on to the mediation service
};

struct BidError {
  int code = 0;
  std::string message;
  std::string ToString() const;  // the text handed on to the mediation service
};

enum class RichMediaPolicy { Default, Custom };

// One bid request, made by AdBidding::CreateVideoRequest. The caller keeps it while it runs; its
// callbacks run once, on the loop, and may drop the caller's hold on the request.
class AdBidRequest {
 public:
  using ResponseCallback = std::function<void(const BidResponse&)>;
  using ErrorCallback = std::function<void(const BidError&)>;

  AdBidRequest(std::string slotId, int width, int height)
      : m_slotId(std::move(slotId)), m_width(width), m_height(height) {}
  virtual ~AdBidRequest() = default;
  AdBidRequest(const AdBidRequest&) = delete;
  AdBidRequest& operator=(const AdBidRequest&) = delete;

  const std::string& SlotId() const { return m_slotId; }
  int Width() const { return m_width; }    // canvas pixels of the video slot
  int Height() const { return m_height; }

  void SetListener(ResponseCallback onResponse, ErrorCallback onError) {
    m_onResponse = std::move(onResponse);
    m_onError = std::move(onError);
  }
  // Sends the request; the answer comes later on the loop. A second Start does nothing.
  virtual void Start() = 0;
  bool IsStarted() const { return m_started; }
  bool IsFinished() const { return m_finished; }

 protected:
  // For implementations: hand over the answer (once; later answers are dropped).
  void Respond(const BidResponse& response);
  void Fail(const BidError& error);
  bool m_started = false;

 private:
  std::string m_slotId;
  int m_width = 0;
  int m_height = 0;
  bool m_finished = false;
  ResponseCallback m_onResponse;
  ErrorCallback m_onError;
};

class AdBidding {
 public:
  virtual ~AdBidding() = default;
  virtual void Initialize(std::string_view appId) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetRichMediaPolicy(RichMediaPolicy policy) = 0;
  // The mediation service that renders this bidder's adverts.
  virtual void SetMediationNetwork(std::string_view name) = 0;
  virtual void SetSupportedRichMediaVersions(std::vector<std::string> versions) = 0;
  virtual std::shared_ptr<AdBidRequest> CreateVideoRequest(std::string_view slotId, int width, int height) = 0;
};
