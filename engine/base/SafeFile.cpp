/*
 * Checks file names against a fixed character set and replaces files by way of a temporary
 * neighbour. The write goes through create, set mode, write, sync, close and rename, and a failed
 * step skips those after it, apart from the close.
 */
#include "engine/base/SafeFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void Say(std::string* why, const std::string& what) {
  if (why) *why = what;
}

bool NameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}
}  // namespace

bool SafeFile::IsSafeName(std::string_view name) {
  if (name.empty() || name.size() > MAX_NAME || name.front() == '.') return false;
  for (const char c : name)
    if (!NameChar(c)) return false;
  return true;
}

bool SafeFile::WriteReplacing(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
                              std::string* why) {
  static std::atomic<unsigned> counter{0};
  // Process id plus counter keeps simultaneous writers, in this process or another, on different
  // temporary names.
  const std::string beside =
      path.string() + ".part-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1));
  const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
  if (fd < 0) {
    Say(why, std::string("cannot create the file: ") + std::strerror(errno));
    return false;
  }
  // The mode given to open is narrowed by the umask; the file gets exactly `mode`.
  bool ok = fchmod(fd, mode) == 0;
  // errno is saved at once because the later close and unlink may overwrite it.
  int error = ok ? 0 : errno;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    // A signal arrived before any byte was written, so the same range is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      error = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Syncing comes before the rename so that `path` is not switched to contents still waiting to
  // reach the disk.
  if (ok && fsync(fd) != 0) {
    ok = false;
    error = errno;
  }
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(beside.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(beside.c_str());
    Say(why, std::string("cannot write the file: ") + std::strerror(error));
  }
  return ok;
}
