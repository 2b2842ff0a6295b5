#pragma once
// The front to what the machine offers beyond the engine: the locale's country, the system's name,
// a low-memory test, a picture of the screen saved as JPEG, the share sheet, a mail to write, the
// store's review flow, and the calls of other platforms that mean nothing here. A self-creating
// single instance (TWSingleton) that lives across scenes until the app quits. Loop thread only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "data/TWSingleton.h"
#include "engine/draw/RgbPicture.h"

class Node;

class TWNative : public TWSingleton<TWNative> {
 public:
  // The country of the player's preferred locale in capitals ("KR", "US"); empty when it names none.
  std::string UserLocaleCountryCode() const;
  // The system's release name: os-release's PRETTY_NAME, else the kernel's name and release.
  std::string OSVersion() const;
  // The machine has less than 900 MB of memory (an unknown amount is not low).
  static bool IsLowMemory();

  // `camera` (the root of what it sees) drawn once into an off-screen target of width × height
  // pixels and read back as 24-bit RGB; the target is released. None (logged) for a size of 0 or
  // less or above the limit.
  std::optional<RgbPicture> Capture(const Node& camera, int width, int height) const;
  // Saves the picture as "{data folder}/{name}.jpg", replacing the file (written beside, then
  // renamed); returns that path. `name` must be a plain file name (SafeFile::IsSafeName: no '/',
  // no "..", not empty); for another name, or when it cannot be written, nothing is written and
  // the result is empty (logged).
  std::string SaveImage(const RgbPicture& picture, std::string_view name) const;

  // The share sheet (engine/services/Share.h) with the text, or the text and the picture file at `path`.
  void ShareTextNative(std::string_view text) const;
  void ShareImageNative(std::string_view text, const std::filesystem::path& path) const;
  // The player's mail program with a new mail to `recipient` holding the subject and the body, as a
  // mailto link with both percent-encoded (engine/services/LinkOpener.h).
  void PopEmailWindow(std::string_view subject, std::string_view body, std::string_view recipient) const;
  // The store's in-app review flow (engine/services/StoreReview.h); `callback(ok)` (may be empty) runs on
  // the loop when it ended, ok true when it ran without error. Nothing runs once the bridge is gone.
  void ShowNativeReview(std::function<void(bool ok)> callback);

  // Nothing on the desktop: the store page is opened through the store service where there is one.
  void OpenAppStore(std::string_view) const {}
  // No other app is looked for on the desktop.
  static bool IsFacebookAppInstalled() { return false; }
  static bool IsSandbox() { return false; }
  // The game schedules no reminders; these do nothing here.
  void scheduleLocalNotification(std::string_view, int, std::string_view) const {}
  void cancelLocalNotification(std::string_view) const {}

 private:
  friend class TWSingleton<TWNative>;
  TWNative() = default;
};
