#pragma once
// Drives a running game from a script: one command a line, followed on the game loop at the start
// of its frames, as a player (and the device's clock) would act. Blank lines and lines starting
// with `#` are skipped.
//
//   wait S                    let S seconds of game time pass (headless: at once, on the virtual clock)
//   until PATH [TIMEOUT]      wait until a node at PATH is shown (TIMEOUT seconds, 10 by default)
//   tap PATH                  tap the middle of the one shown, interactable node at PATH
//   tapat X Y                 tap canvas point X, Y (720 × 1280 canvas units, y up from the bottom)
//   drag X0 Y0 X1 Y1 S        press at X0, Y0, move to X1, Y1 evenly over S seconds of game time, release
//   taptext REGEX             tap the interactable node whose text, or a shown descendant's, matches
//                             (the innermost such node; several is a failure)
//   key NAME                  press and release a key by its name (Escape, Q, A, Return, ...)
//   type TEXT                 type TEXT (UTF-8) into the text field that has the keyboard (tap it first)
//   clock "yyyy-MM-dd HH:mm:ss" | clock +Nd | clock -Nh   set or move the wall clock (local time;
//                             units d, h, m, s)
//   restart                   end the game as a kill would and start it again on the same data folder
//   shot FILE                 save the frame as it stands as a PNG (the whole canvas)
//   dump FILE                 write the shown nodes as JSON (NodeQuery::DumpShown)
//   expect PATH text REGEX | expect PATH shown | expect PATH hidden
//   mark                      count the frame statistics (--stats) from here: a phase measured alone
//   quit                      end the run (the script's end does too)
//
// PATH is a NodePath (engine/platform/NodeQuery.h). A regular expression (ECMAScript) is searched for in the
// text; it and a FILE are the rest of the line, or one "quoted" word. An input command lets one frame
// run (a key two: down, then up) before the next command, so what it did shows. A command that fails
// ends the run with the line, the command and why (no node, not shown, not interactable, timeout,
// what an expect found); so does the game ending by itself while commands are left.
//
// ScriptDriver::Run is the whole run of a game: the game itself (building it on a loop, ending its
// services) comes from the caller as GameHooks. Loop thread only.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/base/Keys.h"
#include "engine/platform/NodeQuery.h"
#include "engine/platform/Platform.h"

class GameLoop;
class Node;
class Renderer;
struct FrameTime;

struct ScriptCommand {
  enum class Kind { Wait, Until, Tap, TapAt, Drag, TapText, Key, Type, ClockSet, ClockShift, Restart, Shot, Dump, ExpectText,
                    ExpectShown, ExpectHidden, Mark, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  std::string text;                 // the line as written, without surrounding blanks
  std::optional<NodePath> path;
  double a = 0.0, b = 0.0;          // seconds, timeout, X and Y, the clock's shift in seconds
  double c = 0.0, d = 0.0, e = 0.0;  // drag: X1, Y1 and its seconds
  std::string argument;             // a file, a key name, a regular expression as written, typed text
  std::optional<std::regex> regex;
  Key key = Key::Unknown;
  DateTime when;                    // clock "…"
};

class Script {
 public:
  // Reads a script; nothing, and why (every faulty line as "name:line: text: why"), when the file
  // cannot be read or a line is not a command.
  static std::optional<Script> Load(const std::filesystem::path& file, std::string* error);
  static std::optional<Script> Parse(std::string_view text, std::string name, std::string* error);

  const std::string& Name() const { return m_name; }
  const std::vector<ScriptCommand>& Commands() const { return m_commands; }

 private:
  std::string m_name;
  std::vector<ScriptCommand> m_commands;
};

// What the driver needs of the game: `start` builds it on a fresh loop (its scenes, services and
// hooks), `stop` ends what the end of the process takes with it (its services and hooks), while the
// loop still exists.
struct GameHooks {
  std::function<void(GameLoop&)> start;
  std::function<void()> stop;
};

class ScriptDriver {
 public:
  static constexpr double DEFAULT_UNTIL_SECONDS = 10.0;

  explicit ScriptDriver(const Script& script);
  ~ScriptDriver();
  ScriptDriver(const ScriptDriver&) = delete;
  ScriptDriver& operator=(const ScriptDriver&) = delete;

  // The clock the `clock` commands set and move; without one they fail.
  void SetClock(RunningClock* clock) { m_clock = clock; }
  // Follows the script at the start of the loop's frames, from where it stands.
  void Attach(GameLoop& loop);
  void Detach();

  // The script is over: it quit, reached its end or failed.
  bool Done() const { return m_done; }
  bool Failed() const { return !m_failure.empty(); }
  // "name:line: command: why", empty while nothing failed.
  const std::string& Failure() const { return m_failure; }
  // A restart was asked for (the loop was asked to quit for it); true once per restart.
  bool TakeRestart();
  // The game ended by itself (its own quit, the window closed): with commands left, or a wait not
  // over, the script fails there.
  void GameEnded();

  // Runs a game from start to end: a fresh loop, game.start, Platform::Run until it ends,
  // game.stop. With a script the driver follows it: its `restart` ends the game as a kill would
  // (what was stored stays, nothing the ending itself writes reaches the save) and starts it again
  // on a fresh loop, and the headless run lasts as long as the script. `now` starts the wall clock
  // at that local instant; with a script and no `now` it starts at the system's time. The clock
  // runs on with real time in a window and on the virtual clock headless. Returns the exit status:
  // Platform's, or 1 when the script failed (printed to stderr).
  static int Run(RunOptions options, const GameHooks& game, const Script* script,
                 std::optional<DateTime> now = std::nullopt);

 private:
  enum class Waiting { None, Frame, KeyUp, GameTime, Shown, Drag };

  void OnFrame();
  // Runs the command; false when the driver has to wait (or the script ended).
  bool Execute(const ScriptCommand& command);
  bool Fail(const ScriptCommand& command, const std::string& why);
  void Finish();
  // The node `command.path` names that a tap acts on, or nullptr after failing.
  const Node* TapTarget(const ScriptCommand& command);
  const Node* TextTapTarget(const ScriptCommand& command);
  const Node* OnlyCandidate(const ScriptCommand& command, bool anyShown, const std::vector<const Node*>& ready,
                            const std::string& refusal);
  std::string ShownState(const NodePath& path, bool* shown) const;
  bool Expect(const ScriptCommand& command);
  bool SaveShot(const ScriptCommand& command);
  bool SaveDump(const ScriptCommand& command);

  const Script& m_script;
  size_t m_next = 0;
  GameLoop* m_loop = nullptr;
  int m_listener = 0;
  RunningClock* m_clock = nullptr;
  std::unique_ptr<Renderer> m_shots;

  Waiting m_waiting = Waiting::None;
  const ScriptCommand* m_current = nullptr;
  double m_untilGame = 0.0;   // Waiting::GameTime: the game time to reach
  double m_deadline = 0.0;    // the real time (of the loop) by which a wait has to be over
  Key m_heldKey = Key::Unknown;
  double m_dragStart = 0.0;   // Waiting::Drag: the game time the press came

  bool m_done = false;
  bool m_restart = false;
  std::string m_failure;
};
