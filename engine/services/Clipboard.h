#pragma once
// The system's clipboard, as text. A service (engine/base/Service.h): Clipboard::Current() is a
// SystemClipboard unless a test installs a RecordingClipboard. Loop thread only.

#include <string>
#include <string_view>

#include "engine/base/Service.h"

class Clipboard {
 public:
  Clipboard() = default;
  virtual ~Clipboard();
  Clipboard(const Clipboard&) = delete;
  Clipboard& operator=(const Clipboard&) = delete;

  // The clipboard's text as the system gives it (meant to be UTF-8, not checked); empty when it
  // holds none or there is no window system.
  virtual std::string GetText() = 0;
  // Puts `utf8` on the clipboard; false when the system refused it.
  virtual bool SetText(std::string_view utf8) = 0;

  static Clipboard& Current() { return Slot().Current(); }
  static ServiceSlot<Clipboard>& Slot();
};

// The desktop one, through the window system (needs its video part running; without it the
// clipboard reads empty and refuses text).
class SystemClipboard final : public Clipboard {
 public:
  std::string GetText() override;
  bool SetText(std::string_view utf8) override;
};

// The twin: a text in memory that counts how often it was read.
class RecordingClipboard final : public Clipboard {
 public:
  RecordingClipboard() = default;
  explicit RecordingClipboard(std::string text) : m_text(std::move(text)) {}

  std::string GetText() override {
    ++m_reads;
    return m_text;
  }
  bool SetText(std::string_view utf8) override {
    m_text = std::string(utf8);
    return true;
  }
  int Reads() const { return m_reads; }

 private:
  std::string m_text;
  int m_reads = 0;
};
