#pragma once
// Runs part of a test as an ordinary user, so that file modes hold: root reads and writes any file
// whatever its mode says. Run as root, the body runs in a child process that has become the user
// and group 65534 ("nobody") and owns `folder` (the whole tree); its failures are passed back to the
// test in the parent. Run as anyone else, the body simply runs.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace unprivileged {

constexpr uid_t ID = 65534;

// Sends each failure of the child's test down a pipe.
class PipeReporter : public ::testing::EmptyTestEventListener {
 public:
  explicit PipeReporter(int fd) : m_fd(fd) {}
  void OnTestPartResult(const ::testing::TestPartResult& result) override {
    if (!result.failed()) return;
    const std::string line = std::string(result.file_name() ? result.file_name() : "?") + ":" +
                             std::to_string(result.line_number()) + ": " + result.message() + "\n";
    for (size_t done = 0; done < line.size();) {
      const ssize_t n = write(m_fd, line.data() + done, line.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }

 private:
  int m_fd;
};

inline void Run(const std::filesystem::path& folder, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  std::error_code ec;
  ASSERT_EQ(lchown(folder.c_str(), ID, ID), 0);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec))
    ASSERT_EQ(lchown(entry.path().c_str(), ID, ID), 0) << entry.path();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    if (setgroups(0, nullptr) != 0 || setgid(ID) != 0 || setuid(ID) != 0 || geteuid() != ID) _exit(2);
    ::testing::UnitTest::GetInstance()->listeners().Append(new PipeReporter(fds[1]));
    body();
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  close(fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!report.empty()) ADD_FAILURE() << "as user " << ID << ":\n" << report;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the unprivileged part ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status))
      << (WIFEXITED(status) && WEXITSTATUS(status) == 2 ? " (it could not become user 65534)" : "");
}

}  // namespace unprivileged
