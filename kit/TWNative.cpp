/*
 * Forwards requests for machine features to the engine's services, adding only a file name check
 * before a picture is written and a lifetime guard around the review callback. It keeps nothing
 * between calls. To share a screen picture, pass the result of Capture to SaveImage and the path
 * that returns to ShareImageNative; an empty path means no file was written.
 */
#include "kit/TWNative.h"

#include <spdlog/spdlog.h>

#include "engine/base/DataDir.h"
#include "engine/base/Localization.h"
#include "engine/base/SafeFile.h"
#include "engine/base/SystemInfo.h"
#include "engine/base/Weak.h"
#include "engine/draw/Capture.h"
#include "engine/draw/Jpeg.h"
#include "engine/services/LinkOpener.h"
#include "engine/services/Share.h"
#include "engine/services/StoreReview.h"

std::string TWNative::UserLocaleCountryCode() const { return Localization::SystemCountryCode(); }

std::string TWNative::OSVersion() const { return SystemInfo::OsVersion(); }

bool TWNative::IsLowMemory() { return SystemInfo::IsLowMemory(SystemInfo::TotalMemoryBytes()); }

std::optional<RgbPicture> TWNative::Capture(const Node& camera, int width, int height) const {
  return ::Capture::Tree(camera, width, height);
}

std::string TWNative::SaveImage(const RgbPicture& picture, std::string_view name) const {
  // The name becomes part of a path, so it is checked before joining. The extension is added
  // below: "score" is saved as "score.jpg".
  if (!SafeFile::IsSafeName(name)) {
    spdlog::error("TWNative: a picture is saved only under a plain file name; not saved");
    return {};
  }
  const std::filesystem::path path = DataDir::Path() / (std::string(name) + ".jpg");
  std::string why;
  if (!Jpeg::Save(picture, path, Jpeg::DEFAULT_QUALITY, &why)) {
    spdlog::error("TWNative: cannot save {}: {}", path.string(), why);
    return {};
  }
  return path.string();
}

void TWNative::ShareTextNative(std::string_view text) const { Share::Current().ShareText(text); }

void TWNative::ShareImageNative(std::string_view text, const std::filesystem::path& path) const {
  Share::Current().ShareImage(text, path);
}

void TWNative::PopEmailWindow(std::string_view subject, std::string_view body, std::string_view recipient) const {
  LinkOpener::Current().Open(LinkOpener::MailLink(recipient, subject, body));
}

void TWNative::ShowNativeReview(std::function<void(bool ok)> callback) {
  // The review may end after this object is gone, so the lambda tests a Weak reference before it
  // runs the callback.
  StoreReview::Current().RequestReview([self = Weak<TWNative>(this), callback = std::move(callback)](bool ok) {
    if (self && callback) callback(ok);
  });
}
