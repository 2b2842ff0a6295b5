#pragma once
// Opens a link outside the game: a web page in the browser, a mail in the mail program. A service
// (engine/base/Service.h): LinkOpener::Current() is an XdgLinkOpener unless a test installs a
// RecordingLinkOpener. Only https:, http: and mailto: links are opened, and only when every
// character is one a link may hold (RFC 3986), so no option (a value starting with '-'), space,
// quote or control character ever reaches the program that opens it. Loop thread only.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Service.h"

class LinkOpener {
 public:
  LinkOpener() = default;
  virtual ~LinkOpener();
  LinkOpener(const LinkOpener&) = delete;
  LinkOpener& operator=(const LinkOpener&) = delete;

  // Opens `url` when IsAllowed(url); true when it was handed on (not that a page appeared).
  virtual bool Open(std::string_view url) = 0;

  // An https:, http: or mailto: link (scheme in any case) with something after the scheme and
  // nothing but unreserved, reserved and percent characters.
  static bool IsAllowed(std::string_view url);

  // Every byte of `text` (UTF-8) but RFC 3986's unreserved characters as %XX: spaces are %20,
  // line breaks %0D%0A, and nothing of the text can end a field or the link.
  static std::string PercentEncode(std::string_view text);
  // "mailto:ADDRESS?subject=...&body=..." with the subject and the body percent-encoded, and the
  // address too but for its '@'.
  static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);

  static LinkOpener& Current() { return Slot().Current(); }
  static ServiceSlot<LinkOpener>& Slot();
};

// The desktop one: runs `xdg-open URL` (found on the PATH) with an argument vector, never through a
// shell, and does not wait for it; a thread of its own reaps the child, so the loop never blocks.
class XdgLinkOpener final : public LinkOpener {
 public:
  // `program` is what runs with the link as its one argument (tests give a script of their own).
  explicit XdgLinkOpener(std::string program = "xdg-open");
  ~XdgLinkOpener() override;

  bool Open(std::string_view url) override;

  // Children started and not yet reaped.
  int Running() const;
  // Blocks until every child has been reaped or `maxSeconds` passed; true when none runs. For tests
  // and shutdown.
  bool WaitIdle(double maxSeconds) const;

 private:
  struct Children;
  std::string m_program;
  std::shared_ptr<Children> m_children;  // shared with the reaping threads, which may outlive this
};

// The twin: records every link asked for and whether it would have been opened.
class RecordingLinkOpener final : public LinkOpener {
 public:
  struct Request {
    std::string url;
    bool opened = false;
  };
  bool Open(std::string_view url) override;
  const std::vector<Request>& Requests() const { return m_requests; }
  // The links that were opened, in order.
  std::vector<std::string> Opened() const;

 private:
  std::vector<Request> m_requests;
};
