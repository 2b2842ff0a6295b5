// Desktop notifications as a notification server receives them: a private session bus
// (dbus-daemon on a socket of a temporary folder) with a stand-in server on it
// (tests/tools/FakeNotificationServer.cpp) that writes down every Notify call. And without any
// session bus, nothing is sent and that is said once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data/DataFixture.h"
#include "engine/base/Log.h"
#include "engine/services/DesktopPush.h"

// POSIX leaves it to the program to declare this variable; Child copies the inherited environment
// from it.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Returns the first executable match in PATH order, searching /usr/bin and /bin when PATH is
// unset. Empty entries, which a shell takes for the current folder, are skipped.
std::optional<fs::path> FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return fs::path(dir) / program;
  return std::nullopt;
}

// An environment variable set for the lifetime of the object (unset for nullptr), then put back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name.c_str(), m_old->c_str(), 1);
    else
      unsetenv(m_name.c_str());
  }
  // A copy would put the old value back a second time, possibly after another guard has set the
  // variable.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_old;
};

// A child process whose standard output the test reads line by line; ended (SIGTERM) and reaped
// with the object.
class Child {
 public:
  // argv and envp hold bare pointers into the strings of args and envText, so envText is filled
  // completely before the first pointer is taken; growing it later would leave them dangling. When
  // the pipe or the spawn fails, m_pid is -1 and Started() is false.
  Child(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy made by dup2 does not carry O_CLOEXEC, so the child keeps its standard output while
    // both original pipe ends close at exec.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The extra entries go before the inherited ones, so a lookup that takes the first match finds
    // the test's DBUS_SESSION_BUS_ADDRESS and not the desktop's.
    std::vector<std::string> envText(extraEnv);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the write end still open here, the pipe would not report its end after the child exits,
    // and ReadLine would sit out its whole time limit.
    close(out[1]);
    m_out = out[0];
  }
  ~Child() {
    // The check matters: kill with a pid of -1 would signal every process the user may signal.
    // waitpid has no time limit, so the child has to end on SIGTERM.
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      int status = 0;
      waitpid(m_pid, &status, 0);
    }
    if (m_out >= 0) close(m_out);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  bool Started() const { return m_pid > 0; }
  // The next line of its output; none when it ends its output or writes nothing for `maxSeconds`.
  std::optional<std::string> ReadLine(double maxSeconds) {
    std::string line;
    for (;;) {
      // The limit starts anew for each byte, so 20 seconds bound a silence and not the whole line.
      // A closed pipe makes poll return at once, and the read of 0 bytes then ends the call; a
      // line without its line break is dropped.
      pollfd ready{m_out, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(maxSeconds * 1000)) <= 0) return std::nullopt;
      char c = 0;
      // Reading one byte at a time leaves whatever follows the line break in the pipe for the next
      // call.
      if (read(m_out, &c, 1) != 1) return std::nullopt;
      if (c == '\n') return line;
      line += c;
    }
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
};

// The server's record of a text: quoted, with quotes, backslashes and line breaks escaped.
std::string Quoted(const std::string& text) {
  // Escaping the line break keeps each record on one line, which Lines() relies on when it splits
  // the file.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"')
      out += "\\\"";
    else if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

std::vector<std::string> Lines(const fs::path& path) {
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DesktopNotificationBusTest, TheServerReceivesThePlainSummaryAndTheEscapedBody) {
  const std::optional<fs::path> daemon = FindOnPath("dbus-daemon");
  if (!daemon) GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup.sh installs it)";
  TempFolder folder{"cuplora-bus"};
  const fs::path config = folder.Path() / "bus.conf";
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // the daemon reads it.
  std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                           "<busconfig>\n  <type>session</type>\n"
                           "  <listen>unix:path=" + (folder.Path() / "bus").string() + "</listen>\n"
                           "  <auth>EXTERNAL</auth>\n"
                           "  <policy context=\"default\">\n"
                           "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                           "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n"
                           "  </policy>\n</busconfig>\n";
  // With --nofork the daemon stays the process that was spawned, so the destructor signals and
  // reaps the right one. The address arrives on its standard output through --print-address.
  Child bus({daemon->string(), "--config-file=" + config.string(), "--print-address", "--nofork", "--nosyslog"}, {});
  ASSERT_TRUE(bus.Started());
  const std::optional<std::string> address = bus.ReadLine(20);
  ASSERT_TRUE(address && !address->empty()) << "the bus did not start";

  const fs::path record = folder.Path() / "notifications.txt";
  const fs::path server = fs::path(CUPLORA_BINARY_DIR) / "cuplora-fake-notifications";
  Child notifications({server.string(), record.string()}, {"DBUS_SESSION_BUS_ADDRESS=" + *address});
  ASSERT_TRUE(notifications.Started());
  // Waiting for this line keeps the first notification from being sent before the server is there
  // to take it.
  ASSERT_EQ(notifications.ReadLine(20), std::optional<std::string>("ready"));

  // Set in this process only now, for the notifier below; the server got the address through its
  // own environment.
  ScopedEnv useBus("DBUS_SESSION_BUS_ADDRESS", address->c_str());
  const std::string title = "Tom & Jerry <3> \"new\" 'stages'";
  const std::string body = "50 more & <b>free</b>\n\"it's\" 새 단계";
  {
    LibnotifyNotifier notifier("Cuplora");
    notifier.Show(title, body);
    notifier.Show("", "no title");
    // Sending may still be under way when Show returns, so the record is read only after this
    // wait.
    ASSERT_TRUE(notifier.WaitIdle(20)) << "the server did not answer";
  }
  // The title arrives with its & and < untouched while the body is escaped as markup. The empty
  // title of the second call is replaced by the application's name.
  EXPECT_EQ(Lines(record), (std::vector<std::string>{
                               Quoted(title) + " " + Quoted(DesktopNotifier::EscapeMarkup(body)),
                               Quoted("Cuplora") + " " + Quoted("no title"),
                           }));
}

TEST(DesktopNotificationBusTest, WithoutASessionBusNothingIsSentAndThatIsSaidOnce) {
  ScopedEnv noAddress("DBUS_SESSION_BUS_ADDRESS", nullptr);
  TempFolder runtime{"cuplora-runtime"};  // a runtime folder without a bus in it
  // Unsetting the address is not enough, since D-Bus clients also look for a socket named bus in
  // the runtime folder.
  ScopedEnv noRuntimeBus("XDG_RUNTIME_DIR", runtime.Path().c_str());
  ASSERT_FALSE(LibnotifyNotifier::HasSessionBus());
  LogCapture log;
  LibnotifyNotifier notifier("Cuplora");
  notifier.Show("a", "b");
  notifier.Show("c", "d");
  // Nothing was queued by the two calls, so even a wait of 0 seconds finds the notifier idle.
  EXPECT_TRUE(notifier.WaitIdle(0));
  EXPECT_EQ(log.Count("no session bus"), 1);
}

}  // namespace
