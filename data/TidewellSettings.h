#pragma once
// The framework's small settings holder: three key strings (block cipher key and IV, XOR key) with
// change notification, a single instance like the other long-lived services (TWSingleton) that
// starts as the packaged asset when there is one. No part of the game reads them; they stay empty unless the packaged
// "settings/TidewellSettings.json" or a caller sets them. Their values are never logged. Loop thread
// only; a change callback may register or unregister callbacks (the change in flight still calls the
// ones registered when it began).

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/TWSingleton.h"

class TidewellSettings : public TWSingleton<TidewellSettings> {
 public:
  static constexpr const char* SettingsAssetName = "TidewellSettings";

  std::string rijndaelKey;
  std::string rijndaelIV;
  std::string xorKey;

  TidewellSettings() = default;
  // Destroyed with the other single instances; the next use loads the packaged asset again.
  ~TidewellSettings() override;

  // NullableInstance(), or a new empty settings object that becomes the instance.
  static TidewellSettings& Instance();
  // The loaded settings, loading the packaged asset on first use; nullptr when there is none (or it
  // is not a settings object).
  static TidewellSettings* NullableInstance();

  static const std::string& RijndaelKey() { return Instance().rijndaelKey; }
  static const std::string& RijndaelIV() { return Instance().rijndaelIV; }
  static const std::string& XorKey() { return Instance().xorKey; }
  // Each setter changes the field and calls SettingsChanged() only when the value differs.
  static void RijndaelKey(std::string_view value);
  static void RijndaelIV(std::string_view value);
  static void XorKey(std::string_view value);

  // Calls every registered callback in registration order (a callback registered twice runs twice).
  static void SettingsChanged();
  // Returns the registration's id, for UnregisterChangeEventCallback.
  static int RegisterChangeEventCallback(std::function<void()> callback);
  static void UnregisterChangeEventCallback(int id);

  // Forgets every callback and the load attempt (the instance goes with the other single instances,
  // TWSingletonRegistry::DestroyAll). For tests.
  static void ResetForTests();
};
