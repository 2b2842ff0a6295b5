#pragma once
// The folder that holds everything the game writes (the save, the service logs, cached downloads).
// Chosen once by the game's main: `--data-dir DIR`, else CUPLORA_DATA_DIR, else
// $XDG_DATA_HOME/cuplora, else ~/.local/share/cuplora (the working folder's "cuplora-data" without a
// HOME). Nothing here throws: a folder that cannot be examined is an answer with a reason. Loop
// thread only.

#include <filesystem>
#include <string>
#include <string_view>

class DataDir {
 public:
  // The folder the rules above pick for a command-line value (empty when the option was not given).
  // Reads the environment; creates nothing. Empty, with the reason in `why`, when there is none (no
  // HOME and a working folder that is gone).
  static std::filesystem::path Choose(std::string_view commandLineDir, std::string* why = nullptr);

  // Chooses, creates the folder when missing and makes it current. False when the folder cannot be
  // examined or created or is not a folder, with the reason in `why` ("Permission denied"), which
  // the caller reports; the path is current anyway.
  static bool Init(std::string_view commandLineDir, std::string* why = nullptr);

  // Makes `dir` current and creates it when missing (tests point this at a temporary folder); false
  // and `why` as for Init.
  static bool Set(const std::filesystem::path& dir, std::string* why = nullptr);

  // The current folder; on first use without Init or Set, the one Choose("") picks, created.
  static const std::filesystem::path& Path();
};

// The advisory lock that keeps a second game off a data folder: an exclusive flock on the lock file
// "cuplora.lock" in it, held for as long as the object lives (the process, in the game). The file
// holds the holder's process id, for a person looking; the lock itself is the kernel's, so it goes
// with the process however that ends.
class DataDirLock {
 public:
  static constexpr const char* FILE_NAME = "cuplora.lock";

  enum class State {
    Held,           // this object holds it
    HeldByAnother,  // another process (or another lock object) holds it
    Unavailable,    // the lock file cannot be made or locked (a read-only folder); nothing is held
  };

  static DataDirLock Take(const std::filesystem::path& dir);

  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(DataDirLock&& other) noexcept;
  DataDirLock& operator=(DataDirLock&& other) noexcept;
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  State GetState() const { return m_state; }
  const std::string& Error() const { return m_error; }  // why it is unavailable
  void Release();

 private:
  int m_fd = -1;
  State m_state = State::Unavailable;
  std::string m_error;
};
