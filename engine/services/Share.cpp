/*
 * Logs each share request with the byte length of its text, not the text itself, and appends it to
 * a list in call order; a text request carries an empty image path.
 */
#include "engine/services/Share.h"

#include <spdlog/spdlog.h>

ServiceSlot<Share>& Share::Slot() {
  static ServiceSlot<Share> slot([] { return std::make_unique<RecordingShare>(); });
  return slot;
}

Share::~Share() { Slot().Forget(this); }

void RecordingShare::ShareText(std::string_view text) {
  spdlog::info("Share: no share sheet on this platform ({} characters of text)", text.size());
  m_requests.push_back({std::string(text), {}});
}

void RecordingShare::ShareImage(std::string_view text, const std::filesystem::path& image) {
  spdlog::info("Share: no share sheet on this platform (a picture and {} characters of text)", text.size());
  m_requests.push_back({std::string(text), image});
}
