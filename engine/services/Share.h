#pragma once
// The platform's share sheet: a text, or a text with a picture file attached. A service
// (engine/base/Service.h); the desktop build has no share sheet, so its default is the recording twin,
// which writes the request down (and logs it) and shares nothing. Loop thread only.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Service.h"

class Share {
 public:
  Share() = default;
  virtual ~Share();
  Share(const Share&) = delete;
  Share& operator=(const Share&) = delete;

  virtual void ShareText(std::string_view text) = 0;
  virtual void ShareImage(std::string_view text, const std::filesystem::path& image) = 0;

  static Share& Current() { return Slot().Current(); }
  static ServiceSlot<Share>& Slot();
};

class RecordingShare final : public Share {
 public:
  struct Request {
    std::string text;
    std::filesystem::path image;  // empty for a text
  };
  void ShareText(std::string_view text) override;
  void ShareImage(std::string_view text, const std::filesystem::path& image) override;
  const std::vector<Request>& Requests() const { return m_requests; }

 private:
  std::vector<Request> m_requests;
};
