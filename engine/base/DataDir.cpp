/*
 * Picks the folder the game writes to, creates it and keeps it as the current path for the whole
 * process; separately, it takes a file lock inside a given folder. Init chooses and then hands
 * over to Set, and Path falls back to Init when nothing was chosen before. Failures come back as a
 * result and a reason, and the path stays set even then.
 */
#include "engine/base/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace fs = std::filesystem;

namespace {
// An empty optional means nothing was chosen yet; an empty path inside it means the choice failed,
// and Path() does not try again.
std::optional<fs::path>& Slot() {
  static std::optional<fs::path> dir;
  return dir;
}

std::string_view Env(const char* name) {
  // An unset variable and an empty one look the same to the callers, which skip both.
  const char* value = std::getenv(name);
  return value ? std::string_view(value) : std::string_view();
}

void Tell(std::string* why, std::string reason) {
  if (why) *why = std::move(reason);
}

bool Create(const fs::path& dir, std::string* why) {
  std::error_code made, seen;
  fs::create_directories(dir, made);
  // What counts is whether the folder is there now, so one that already existed passes whatever
  // create_directories reported.
  if (fs::is_directory(dir, seen)) return true;
  std::string reason = made ? made.message() : seen ? seen.message() : "not a folder";
  if (fs::exists(fs::status(dir, seen))) reason = "not a folder";  // a file of that name
  Tell(why, reason);
  return false;
}
}  // namespace

fs::path DataDir::Choose(std::string_view commandLineDir, std::string* why) {
  if (!commandLineDir.empty()) return fs::path(commandLineDir);
  if (const auto env = Env("CUPLORA_DATA_DIR"); !env.empty()) return fs::path(env);
  // XDG_DATA_HOME counts only when absolute (the XDG base directory rules).
  if (const auto xdg = Env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "cuplora";
  if (const auto home = Env("HOME"); !home.empty()) return fs::path(home) / ".local" / "share" / "cuplora";
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  if (ec || here.empty()) {
    Tell(why, "HOME is not set and the working folder cannot be read: " + (ec ? ec.message() : "unknown"));
    return {};
  }
  return here / "cuplora-data";
}

bool DataDir::Init(std::string_view commandLineDir, std::string* why) {
  std::string reason;
  const fs::path dir = Choose(commandLineDir, &reason);
  if (dir.empty()) {
    Slot() = dir;
    Tell(why, reason);
    return false;
  }
  return Set(dir, why);
}

bool DataDir::Set(const fs::path& dir, std::string* why) {
  // Stored before creation is tried, so the path is current even when that fails.
  Slot() = dir;
  return Create(dir, why);
}

const fs::path& DataDir::Path() {
  if (!Slot()) {
    std::string why;
    // Init fills the slot on its failure paths too, so the slot can be read here and the error is
    // logged just once.
    if (!Init({}, &why)) spdlog::error("data folder {} cannot be used: {}", Slot()->string(), why);
  }
  return *Slot();
}

DataDirLock DataDirLock::Take(const fs::path& dir) {
  DataDirLock lock;
  const fs::path file = dir / FILE_NAME;
  // Never through a link: the lock file is the game's own.
  int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  bool writable = fd >= 0;
  // flock needs no write access, so a descriptor opened for reading can still hold the lock; it
  // just cannot record the process id.
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);  // a read-only folder's existing lock file
  }
  if (fd < 0) {
    lock.m_error = fmt::format("{} cannot be opened: {}", file.string(), std::strerror(errno));
    return lock;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close() may overwrite errno, so it is saved first.
    const int error = errno;
    close(fd);
    // LOCK_NB makes flock return at once with this error instead of waiting for the holder.
    if (error == EWOULDBLOCK) {
      lock.m_state = State::HeldByAnother;
    } else {
      lock.m_error = fmt::format("{} cannot be locked: {}", file.string(), std::strerror(error));
    }
    return lock;
  }
  lock.m_fd = fd;
  lock.m_state = State::Held;
  if (writable) {
    const std::string pid = std::to_string(getpid()) + "\n";
    // Emptied first, so a shorter process id leaves no digits of an older one behind. A failure
    // only warns, since the lock is already held.
    if (ftruncate(fd, 0) != 0 || pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size()))
      spdlog::warn("lock file {} does not tell the holder: {}", file.string(), std::strerror(errno));
  }
  return lock;
}

DataDirLock::~DataDirLock() { Release(); }

// The source is left with -1, so its destructor does not close the descriptor that moved here.
DataDirLock::DataDirLock(DataDirLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_state(std::exchange(other.m_state, State::Unavailable)),
      m_error(std::move(other.m_error)) {}

DataDirLock& DataDirLock::operator=(DataDirLock&& other) noexcept {
  if (this != &other) {
    // Lets go of this object's own lock first; overwriting m_fd would leak the descriptor and keep
    // that lock held.
    Release();
    m_fd = std::exchange(other.m_fd, -1);
    m_state = std::exchange(other.m_state, State::Unavailable);
    m_error = std::move(other.m_error);
  }
  return *this;
}

void DataDirLock::Release() {
  if (m_fd >= 0) close(m_fd);  // closing the only descriptor ends the flock
  m_fd = -1;
  // HeldByAnother stays as it is, since it records how Take ended and not something this object
  // owns.
  if (m_state == State::Held) m_state = State::Unavailable;
}
