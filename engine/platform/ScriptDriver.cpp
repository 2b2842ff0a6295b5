/*
 * Turns a text script into commands and plays them against a running GameLoop, one frame listener
 * call at a time. Script::Parse checks the whole text up front, so a bad line stops the run before
 * the game starts. OnFrame then first settles the wait the last command left in m_waiting, and
 * runs further commands until Execute returns false. m_next and m_current hold the position and
 * outlive a loop, which lets a script go on after it restarts the game. ScriptDriver::Run ties
 * this together: it sets the clock, starts the game, attaches the driver, and either repeats with
 * a fresh loop or ends with an exit status.
 */
#include "engine/platform/ScriptDriver.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "engine/base/MainQueue.h"
#include "engine/draw/Renderer.h"
#include "engine/scene/GameLoop.h"
#include "engine/scene/Node.h"
#include "engine/store/PreferenceStore.h"
#include "engine/store/PreferenceStoreMemory.h"

// --- reading a script ----------------------------------------------------------------------------

namespace {

// The start offset lets RestOfLine go back to the line as written; for a quoted word it is the
// offset of the opening quote.
struct Word {
  std::string value;
  size_t start = 0;  // where it begins in the line
  bool quoted = false;
};

// Splits at blanks; a word in double quotes may hold blanks, \" and \\.
bool SplitWords(std::string_view line, std::vector<Word>& words, std::string& why) {
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    Word word;
    word.start = i;
    if (line[i] == '"') {
      word.quoted = true;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          word.value += line[i++];
          continue;
        }
        word.value += c;
      }
      if (!closed) {
        why = "a quote is not closed";
        return false;
      }
      // Text glued to a closing quote, as in "a"b, is refused rather than split into two words
      // nobody asked for.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
        why = "a quoted word runs on after its closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.value += line[i++];
    }
    // Empty quotes still make a word with an empty value, so they count as an argument.
    words.push_back(std::move(word));
  }
  return true;
}

// Removing '\r' as well lets a script with Windows line ends read the same. The result is a view
// into the caller's text and lives no longer than that.
std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// The words from `first` on as one argument: a single quoted word as it reads inside its quotes,
// else the rest of the line as written.
std::string RestOfLine(std::string_view line, const std::vector<Word>& words, size_t first) {
  // For the line: type "a b" the argument is a b without quotes, but for: type "a" b it is "a" b
  // with them, since two words follow. The word at `first` must exist; callers check their
  // argument count before this.
  if (first + 1 == words.size() && words[first].quoted) return words[first].value;
  return std::string(Trim(line.substr(words[first].start)));
}

std::optional<double> Number(const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and takes no leading plus or blank. Comparing ptr with the end
  // refuses trailing characters such as "5s", and the finite check refuses "inf" and "nan", which
  // from_chars would accept.
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// "+3d", "-2h", "+30m", "+10s" in seconds.
std::optional<double> Shift(const std::string& text) {
  // The shortest shift is a sign, one digit and a unit. "-2h" gives the amount 2 and 3600 seconds
  // per unit, so -7200.
  if (text.size() < 3 || (text[0] != '+' && text[0] != '-')) return std::nullopt;
  const char unit = text.back();
  double per = 0.0;
  switch (unit) {
    case 'd': per = 86400.0; break;
    case 'h': per = 3600.0; break;
    case 'm': per = 60.0; break;
    case 's': per = 1.0; break;
    default: return std::nullopt;
  }
  const auto amount = Number(text.substr(1, text.size() - 2));
  // The sign was taken off already, so a second one, as in "+-3d", is refused here.
  if (!amount || *amount < 0) return std::nullopt;
  return (text[0] == '-' ? -*amount : *amount) * per;
}

// One line as a command; false and why when it is none.
bool ParseCommand(std::string_view line, ScriptCommand& command, std::string& why) {
  using Kind = ScriptCommand::Kind;
  std::vector<Word> words;
  if (!SplitWords(line, words, why)) return false;
  // There is at least one word, because Script::Parse passes in trimmed lines that are not empty.
  const std::string& name = words[0].value;
  const size_t args = words.size() - 1;
  // Counts the words after the command name. The checks below join it with && and put it first,
  // because path, regex and seconds index into words without looking at its size.
  auto arity = [&](size_t least, size_t most, const char* form) {
    if (args >= least && args <= most) return true;
    why = fmt::format("takes {}", form);
    return false;
  };
  auto path = [&](size_t at) {
    std::string error;
    command.path = NodePath::Parse(words[at].value, &error);
    if (!command.path) why = error;
    return command.path.has_value();
  };
  // The pattern is the rest of the line, so it may hold blanks without quotes. It is compiled here
  // so that a bad pattern is reported with its line before the run, not in the middle of it.
  auto regex = [&](size_t at) {
    command.argument = RestOfLine(line, words, at);
    try {
      command.regex.emplace(command.argument, std::regex::ECMAScript);
    } catch (const std::regex_error& e) {
      why = fmt::format("not a regular expression: {}", e.what());
      return false;
    }
    return true;
  };
  // Zero is a fair length for a wait, but not for a timeout or a drag; OnFrame divides by the
  // length of a drag.
  auto seconds = [&](size_t at, double& out, bool positive) {
    const auto value = Number(words[at].value);
    if (!value || *value < 0 || (positive && *value == 0)) {
      why = fmt::format("'{}' is not a number of seconds{}", words[at].value, positive ? " above 0" : "");
      return false;
    }
    out = *value;
    return true;
  };

  if (name == "wait") {
    command.kind = Kind::Wait;
    return arity(1, 1, "a number of seconds") && seconds(1, command.a, false);
  }
  if (name == "until") {
    command.kind = Kind::Until;
    // The default stands unless a second argument overwrites it.
    command.a = ScriptDriver::DEFAULT_UNTIL_SECONDS;
    return arity(1, 2, "a path and, optionally, a timeout in seconds") && path(1) &&
           (args < 2 || seconds(2, command.a, true));
  }
  if (name == "tap") {
    command.kind = Kind::Tap;
    return arity(1, 1, "a path") && path(1);
  }
  if (name == "tapat") {
    command.kind = Kind::TapAt;
    if (!arity(2, 2, "X and Y in canvas units")) return false;
    const auto x = Number(words[1].value), y = Number(words[2].value);
    if (!x || !y) {
      why = "X and Y are numbers (canvas units)";
      return false;
    }
    command.a = *x;
    command.b = *y;
    return true;
  }
  if (name == "drag") {
    command.kind = Kind::Drag;
    if (!arity(5, 5, "X0 Y0 X1 Y1 in canvas units and seconds")) return false;
    double* to[4] = {&command.a, &command.b, &command.c, &command.d};
    for (size_t i = 0; i < 4; ++i) {
      const auto v = Number(words[i + 1].value);
      if (!v) {
        why = "X0 Y0 X1 Y1 are numbers (canvas units)";
        return false;
      }
      *to[i] = *v;
    }
    return seconds(5, command.e, true);
  }
  if (name == "taptext") {
    command.kind = Kind::TapText;
    // words.size() is one more than the number of arguments, so as an upper bound it means no
    // limit.
    return arity(1, words.size(), "a regular expression") && regex(1);
  }
  if (name == "key") {
    command.kind = Kind::Key;
    if (!arity(1, 1, "a key name")) return false;
    command.argument = words[1].value;
    const std::optional<Key> key = KeyFromName(command.argument);
    if (!key) {
      why = fmt::format("no key is named '{}'", command.argument);
      return false;
    }
    command.key = *key;
    return true;
  }
  if (name == "type") {
    command.kind = Kind::Type;
    if (!arity(1, words.size(), "the text to type")) return false;
    command.argument = RestOfLine(line, words, 1);
    return true;
  }
  if (name == "clock") {
    // A date and time without quotes is two words, which RestOfLine joins again; a quoted one is a
    // single word. Both forms reach the same code.
    if (!arity(1, 2, "\"yyyy-MM-dd HH:mm:ss\" or a shift such as +1d, -2h")) return false;
    const std::string value = RestOfLine(line, words, 1);
    // Trying the shift first cannot swallow a date that starts with its year, since a shift needs
    // a leading sign.
    if (const auto shift = Shift(value)) {
      command.kind = Kind::ClockShift;
      command.a = *shift;
      return true;
    }
    if (const auto when = DateTime::Parse(value)) {
      command.kind = Kind::ClockSet;
      command.when = *when;
      return true;
    }
    why = fmt::format("'{}' is neither \"yyyy-MM-dd HH:mm:ss\" nor a shift such as +1d, -2h", value);
    return false;
  }
  if (name == "mark") {
    command.kind = Kind::Mark;
    return arity(0, 0, "nothing");
  }
  if (name == "restart" || name == "quit") {
    command.kind = name == "restart" ? Kind::Restart : Kind::Quit;
    return arity(0, 0, "nothing");
  }
  if (name == "shot" || name == "dump") {
    command.kind = name == "shot" ? Kind::Shot : Kind::Dump;
    if (!arity(1, words.size(), "a file")) return false;
    command.argument = RestOfLine(line, words, 1);
    return true;
  }
  if (name == "expect") {
    if (args < 2) {
      why = "takes a path and then text REGEX, shown or hidden";
      return false;
    }
    if (!path(1)) return false;
    const std::string& what = words[2].value;
    if (what == "text") {
      command.kind = Kind::ExpectText;
      if (args < 3) {
        why = "text takes a regular expression";
        return false;
      }
      return regex(3);
    }
    // Words after shown or hidden are an error, so a mistyped check does not pass for a shorter
    // one.
    if ((what == "shown" || what == "hidden") && args == 2) {
      command.kind = what == "shown" ? Kind::ExpectShown : Kind::ExpectHidden;
      return true;
    }
    why = "takes a path and then text REGEX, shown or hidden";
    return false;
  }
  why = fmt::format("'{}' is not a command", name);
  return false;
}

}  // namespace

// Goes on after a bad line and gathers each complaint with its line number, so one attempt shows
// them all. A single bad line means no script at all.
std::optional<Script> Script::Parse(std::string_view text, std::string name, std::string* error) {
  Script script;
  script.m_name = std::move(name);
  std::string errors;
  int number = 0;
  size_t begin = 0;
  // The last line needs no line break: find then returns npos, which min cuts to the text's size,
  // and begin moves past the size and ends the loop. A final line break just gives one more empty
  // line, which is skipped.
  while (begin <= text.size()) {
    const size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = Trim(text.substr(begin, end - begin));
    ++number;
    begin = end + 1;
    // Skipped lines still raise the number, so messages match what an editor shows. A '#' starts a
    // comment only as the first character of the trimmed line; further on it belongs to the
    // command.
    if (line.empty() || line.front() == '#') continue;
    ScriptCommand command;
    command.line = number;
    command.text = std::string(line);
    std::string why;
    if (ParseCommand(line, command, why))
      script.m_commands.push_back(std::move(command));
    else
      errors += fmt::format("{}{}:{}: {}: {}", errors.empty() ? "" : "\n", script.m_name, number, line, why);
  }
  if (!errors.empty()) {
    if (error) *error = errors;
    return std::nullopt;
  }
  return script;
}

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // Opening a folder as a stream can succeed on Linux and fail only on reading, so it is caught
  // first. With the error code this call does not throw, and a file that does not exist falls
  // through to the open below, which reports it.
  if (std::filesystem::is_directory(file, ec)) {
    if (error) *error = fmt::format("cannot read script {}: it is a folder", file.string());
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = fmt::format("cannot read script {}: {}", file.string(), std::strerror(errno));
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    if (error) *error = fmt::format("cannot read script {}", file.string());
    return std::nullopt;
  }
  return Parse(text.str(), file.string(), error);
}

// --- following a script --------------------------------------------------------------------------

ScriptDriver::ScriptDriver(const Script& script) : m_script(script) {}

// The listener captures this driver, so it must leave the loop before the driver goes. A loop that
// dies first has to be detached before that, as Run does.
ScriptDriver::~ScriptDriver() { Detach(); }

// Leaves the position in the script alone: attaching to a new loop after a restart goes on with
// the command after it. Detaching first keeps the driver to one listener at a time.
void ScriptDriver::Attach(GameLoop& loop) {
  Detach();
  m_loop = &loop;
  m_listener = loop.AddFrameListener([this](const FrameTime&) { OnFrame(); });
}

void ScriptDriver::Detach() {
  if (m_loop) m_loop->RemoveFrameListener(m_listener);
  m_loop = nullptr;
  m_listener = 0;
}

// Reads the request and clears it. While it is set OnFrame does nothing, so it must be taken
// before the driver can go on in the next loop.
bool ScriptDriver::TakeRestart() {
  const bool restart = m_restart;
  m_restart = false;
  return restart;
}

// Decides whether a game that ended by itself left the script unfinished. A wait for time or for a
// node was cut short, so that command fails. After other waits the input was already under way, so
// the next command is the one that fails; with none left, as when a last tap closes the game, the
// script has passed.
void ScriptDriver::GameEnded() {
  if (m_done) return;
  const bool waiting = m_waiting == Waiting::GameTime || m_waiting == Waiting::Shown;
  if (waiting && m_current)
    Fail(*m_current, "the game ended first");
  else if (m_next < m_script.Commands().size())
    Fail(m_script.Commands()[m_next], "the game ended first");
  else
    Finish();
}

// Returns false so that a caller in Execute can return it directly and stop the frame's run of
// commands.
bool ScriptDriver::Fail(const ScriptCommand& command, const std::string& why) {
  m_failure = fmt::format("{}:{}: {}: {}", m_script.Name(), command.line, command.text, why);
  m_waiting = Waiting::None;
  Finish();
  return false;
}

// The loop may be gone already: Run calls GameEnded after detaching, and then there is nothing to
// ask to quit.
void ScriptDriver::Finish() {
  m_done = true;
  if (m_loop) m_loop->RequestQuit();
}

// Runs once per frame. A wait that goes on returns early; one that is over breaks out of the
// switch to the commands below.
void ScriptDriver::OnFrame() {
  if (m_done || m_restart || !m_loop) return;
  GameLoop& loop = *m_loop;
  switch (m_waiting) {
    case Waiting::None:
    // Being called again is the whole wait: a frame has passed since the input was sent.
    case Waiting::Frame:
      break;
    case Waiting::KeyUp:
      // The key was down for one frame. Its release gets a frame of its own too before the next
      // command runs.
      loop.GetInput().KeyUp(m_heldKey);
      m_waiting = Waiting::Frame;
      return;
    case Waiting::GameTime:
      // Game time is a sum of frame times, so a tiny tolerance keeps rounding from costing an
      // extra frame.
      if (loop.GameTime() + 1e-9 < m_untilGame) {
        // Game time that stands still (a time scale of 0) must not keep the run here for ever.
        if (loop.RealTime() > m_deadline) Fail(*m_current, "timeout: game time did not pass");
        return;
      }
      break;
    case Waiting::Drag: {
      const ScriptCommand& drag = *m_current;
      // Share of the drag done, capped at 1. For a drag from x 0 to 100 in 0.5 s, 0.1 s of game
      // time gives 0.2 and so x 20. The cap puts the release exactly on the end point, even when a
      // long frame overshoots.
      const double t = std::min(1.0, (loop.GameTime() - m_dragStart) / drag.e);
      const Vector2 at{static_cast<float>(drag.a + (drag.c - drag.a) * t), static_cast<float>(drag.b + (drag.d - drag.b) * t)};
      if (t < 1.0) {
        loop.GetInput().PointerMove(at);
        return;
      }
      loop.GetInput().PointerUp(at);
      m_waiting = Waiting::Frame;
      return;
    }
    case Waiting::Shown: {
      bool shown = false;
      // The node is looked at before the deadline, so one that appears in the very frame the time
      // runs out still counts. The state also becomes the reason in the timeout message.
      const std::string state = ShownState(*m_current->path, &shown);
      if (!shown) {
        if (loop.RealTime() + 1e-9 >= m_deadline)
          Fail(*m_current, fmt::format("timeout after {:g} s ({})", m_current->a, state));
        return;
      }
      break;
    }
  }
  // Cleared before the commands run, so what it holds afterwards was set by one of them.
  m_waiting = Waiting::None;
  const auto& commands = m_script.Commands();
  while (m_next < commands.size()) {
    // m_next moves on before the command runs, so a command that waits or restarts the game is not
    // run a second time when OnFrame comes back.
    const ScriptCommand& command = commands[m_next++];
    m_current = &command;
    if (!Execute(command)) return;
  }
  // Reached when no command is left. If the last one waits, this happens in the later frame in
  // which its wait is over.
  Finish();
}

// True means the next command may run in the same frame, so checks and clock changes in a row see
// the same state of the game. False means stop for now: a wait began, the command failed, or the
// run is ending.
bool ScriptDriver::Execute(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  GameLoop& loop = *m_loop;
  Input& input = loop.GetInput();
  switch (command.kind) {
    case Kind::Wait:
      m_untilGame = loop.GameTime() + command.a;
      // The limit in real time for game time that is slow or stands still: a wait of 2 s may take
      // 50 s.
      m_deadline = loop.RealTime() + command.a * 20.0 + 10.0;
      m_waiting = Waiting::GameTime;
      return false;
    case Kind::Until: {
      bool shown = false;
      ShownState(*command.path, &shown);
      // A node that is already shown costs no frame.
      if (shown) return true;
      m_deadline = loop.RealTime() + command.a;
      m_waiting = Waiting::Shown;
      return false;
    }
    case Kind::Tap:
    case Kind::TapText: {
      const Node* target = command.kind == Kind::Tap ? TapTarget(command) : TextTapTarget(command);
      // The search has already failed the command with its reason.
      if (!target) return false;
      input.Tap(NodeQuery::Middle(*target));
      m_waiting = Waiting::Frame;
      return false;
    }
    case Kind::TapAt:
      input.Tap({static_cast<float>(command.a), static_cast<float>(command.b)});
      m_waiting = Waiting::Frame;
      return false;
    case Kind::Drag:
      // Only the press happens here; OnFrame sends the moves and the release in the frames that
      // follow.
      input.PointerDown({static_cast<float>(command.a), static_cast<float>(command.b)});
      m_dragStart = loop.GameTime();
      m_waiting = Waiting::Drag;
      return false;
    case Kind::Mark:
      Platform::RestartStats();
      return true;
    case Kind::Key:
      input.KeyDown(command.key);
      m_heldKey = command.key;
      m_waiting = Waiting::KeyUp;
      return false;
    case Kind::Type:
      if (!input.TextFocus()) return Fail(command, "no text field has the keyboard (tap one first)");
      input.TypeText(command.argument);
      m_waiting = Waiting::Frame;
      return false;
    case Kind::ClockSet:
    case Kind::ClockShift:
      if (!m_clock) return Fail(command, "there is no clock to set");
      if (command.kind == Kind::ClockSet)
        m_clock->Set(command.when);
      else
        m_clock->Shift(command.a);
      spdlog::info("script: the clock reads {}", m_clock->Now().ToString());
      return true;
    case Kind::Restart:
      // The flag tells Run that this quit is a restart; without it the end of the loop would count
      // as the end of the game.
      m_restart = true;
      loop.RequestQuit();
      return false;
    case Kind::Shot:
      return SaveShot(command);
    case Kind::Dump:
      return SaveDump(command);
    case Kind::ExpectText:
    case Kind::ExpectShown:
    case Kind::ExpectHidden:
      return Expect(command);
    case Kind::Quit:
      Finish();
      return false;
  }
  return true;
}

// Tells a path that matches nothing from one whose nodes are all hidden. One shown node among
// several is enough for shown.
std::string ScriptDriver::ShownState(const NodePath& path, bool* shown) const {
  const auto nodes = path.FindAll(*m_loop);
  *shown = std::any_of(nodes.begin(), nodes.end(), [](const Node* n) { return NodeQuery::IsShown(*n); });
  return nodes.empty() ? "no node" : *shown ? "shown" : "not shown";
}

// The one node a tap command may go to, or nullptr after failing the command: nothing shown, nothing
// that takes the tap (with the first reason found), or a tie.
const Node* ScriptDriver::OnlyCandidate(const ScriptCommand& command, bool anyShown,
                                        const std::vector<const Node*>& ready, const std::string& refusal) {
  if (!anyShown) {
    Fail(command, "not shown");
    return nullptr;
  }
  if (ready.empty()) {
    Fail(command, refusal);
    return nullptr;
  }
  // A tie is an error rather than a pick by tree order, which could tap the wrong node unnoticed.
  // The first two paths show how to narrow the script's path.
  if (ready.size() > 1) {
    Fail(command, fmt::format("several nodes match: {}, {}", ready[0]->Path(), ready[1]->Path()));
    return nullptr;
  }
  return ready.front();
}

const Node* ScriptDriver::TapTarget(const ScriptCommand& command) {
  const auto nodes = command.path->FindAll(*m_loop);
  if (nodes.empty()) {
    Fail(command, "no node");
    return nullptr;
  }
  std::vector<const Node*> shown, ready;
  std::string refusal;
  for (const Node* n : nodes) {
    // Hidden matches are left out, so a hidden copy of a node neither makes a tie nor supplies the
    // refusal.
    if (!NodeQuery::IsShown(*n)) continue;
    shown.push_back(n);
    const auto check = NodeQuery::CheckTap(*m_loop, *n);
    if (check.ok)
      ready.push_back(n);
    else if (refusal.empty())
      refusal = check.why + " (" + n->Path() + ")";
  }
  return OnlyCandidate(command, !shown.empty(), ready, refusal);
}

const Node* ScriptDriver::TextTapTarget(const ScriptCommand& command) {
  // Every node whose own text matches, then the nearest node above it (or itself) that handles taps.
  std::vector<const Node*> texts;
  // A std::function because the lambda calls itself by name.
  const std::function<void(const Node&)> collect = [&](const Node& node) {
    if (const std::string* text = NodeQuery::OwnText(node); text && std::regex_search(*text, *command.regex))
      texts.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) collect(*node.Child(i));
  };
  collect(m_loop->SceneRoot());
  collect(m_loop->OverlayRoot());
  if (texts.empty()) {
    Fail(command, "no node");
    return nullptr;
  }

  std::vector<const Node*> ready;
  std::string refusal;
  bool anyShown = false;
  for (const Node* text : texts) {
    if (!NodeQuery::IsShown(*text)) continue;
    anyShown = true;
    // A label inside a button usually has no handler, so the search climbs to the button. The tap
    // then goes to the handler's middle, not the text's.
    const Node* handler = text;
    while (handler && !NodeQuery::HandlesTaps(*handler)) handler = handler->Parent();
    if (!handler) {
      if (refusal.empty()) refusal = "not interactable: nothing above " + text->Path() + " takes taps";
      continue;
    }
    const auto check = NodeQuery::CheckTap(*m_loop, *handler);
    if (!check.ok) {
      if (refusal.empty()) refusal = check.why + " (" + handler->Path() + ")";
      continue;
    }
    // Two matching texts in one button lead to the same handler, which counts once and is no tie.
    if (std::find(ready.begin(), ready.end(), handler) == ready.end()) ready.push_back(handler);
  }
  return OnlyCandidate(command, anyShown, ready, refusal);
}

bool ScriptDriver::Expect(const ScriptCommand& command) {
  using Kind = ScriptCommand::Kind;
  const auto nodes = command.path->FindAll(*m_loop);
  std::vector<const Node*> shown;
  for (const Node* n : nodes)
    if (NodeQuery::IsShown(*n)) shown.push_back(n);
  switch (command.kind) {
    case Kind::ExpectShown:
      if (!shown.empty()) return true;
      return Fail(command, nodes.empty() ? "no node" : "not shown");
    case Kind::ExpectHidden:
      // A path that matches no node at all passes as hidden too.
      if (shown.empty()) return true;
      return Fail(command, "shown: " + shown.front()->Path());
    default:
      break;
  }
  if (nodes.empty()) return Fail(command, "no node");
  if (shown.empty()) return Fail(command, "not shown");
  std::vector<std::string> seen;
  for (const Node* n : shown)
    for (const std::string& text : NodeQuery::ShownTexts(*n)) {
      // regex_search finds the pattern anywhere in a text; a match of the whole needs ^ and $. One
      // matching text on one shown node is enough.
      if (std::regex_search(text, *command.regex)) return true;
      seen.push_back(text);
    }
  if (seen.empty()) return Fail(command, "no text shown");
  std::string list;
  // The message quotes at most four texts: with six it lists the first four and then the dots.
  for (size_t i = 0; i < seen.size() && i < 4; ++i) list += fmt::format("{}\"{}\"", i ? ", " : "", seen[i]);
  if (seen.size() > 4) list += ", ...";
  return Fail(command, fmt::format("the text reads {}, which /{}/ does not match", list, command.argument));
}

bool ScriptDriver::SaveShot(const ScriptCommand& command) {
  // Made at the first shot and kept for later ones. It is separate from the renderer Platform::Run
  // draws with, so a shot can be taken in a window as well as headless.
  if (!m_shots) m_shots = Renderer::CreateOffscreen();
  if (!m_shots) return Fail(command, "no picture can be drawn");
  m_shots->Draw(*m_loop);
  if (!m_shots->SavePng(command.argument)) return Fail(command, "cannot write " + command.argument);
  return true;
}

bool ScriptDriver::SaveDump(const ScriptCommand& command) {
  std::ofstream out(command.argument, std::ios::binary | std::ios::trunc);
  if (out) out << NodeQuery::DumpShown(*m_loop);
  // Closing flushes the last of the text, so the check after it also catches a write that fails
  // only then. A file that did not open ends in the same report.
  out.close();
  if (!out) return Fail(command, fmt::format("cannot write {}: {}", command.argument, std::strerror(errno)));
  return true;
}

// --- a whole run ---------------------------------------------------------------------------------

int ScriptDriver::Run(RunOptions options, const GameHooks& game, const Script* script, std::optional<DateTime> now) {
  // Declared before the driver and the loop, and so destroyed after them; both can hold a pointer
  // to it.
  std::unique_ptr<RunningClock> clock;
  Clock* const previousClock = &Clock::Current();
  // A script needs a clock it can set, and a given start time needs one that can start there.
  // Otherwise the current clock stays in place.
  if (script || now) {
    clock = std::make_unique<RunningClock>(now ? *now : SystemClock().Now(),
                                           options.headless ? RunningClock::Pace::Told : RunningClock::Pace::Real);
    Clock::SetCurrent(clock.get());
  }
  std::unique_ptr<ScriptDriver> driver;
  if (script) {
    // One driver serves every loop of the run, which is how its position survives a restart.
    driver = std::make_unique<ScriptDriver>(*script);
    driver->SetClock(clock.get());
    // The script says when the run ends.
    options.headlessDefaultSeconds = std::numeric_limits<double>::infinity();
  }

  auto loop = std::make_unique<GameLoop>();
  int status = 0;
  while (true) {
    // Headless, the wall clock keeps time with the frames (before anything of the frame reads it).
    if (clock && clock->GetPace() == RunningClock::Pace::Told)
      loop->AddFrameListener([c = clock.get()](const FrameTime& t) { c->Advance(t.unscaledDeltaTime); });
    game.start(*loop);
    if (driver) driver->Attach(*loop);
    status = Platform::Run(*loop, options);
    // Must come while this loop is alive, since the listener's id belongs to it.
    if (driver) driver->Detach();
    if (!driver) break;
    // Asked before GameEnded, which would otherwise take a wanted restart with commands left for a
    // game that ended too early.
    if (!driver->TakeRestart()) {
      driver->GameEnded();
      break;
    }

    // The game dies as a killed process does: the save keeps what was written up to now, and what
    // the ending writes (services and scenes going away) goes into a store nobody keeps.
    spdlog::info("script: the game is killed and started again");
    PreferenceStore::Install(std::make_unique<PreferenceStoreMemory>());
    game.stop();
    // What stopping left in the queue runs now, while the old loop still exists and the throwaway
    // store is in place, instead of reaching the next game.
    MainQueue::Current().RunPending();
    loop.reset();
    PreferenceStore::Install(nullptr);  // the next launch opens the save in the data folder again
    loop = std::make_unique<GameLoop>();
  }
  // Unlike in a restart, the store is not swapped, so this is an ordinary ending.
  game.stop();
  loop.reset();
  // After the game and its loop are gone, and before the running clock is destroyed, so the
  // current clock never points at a dead one.
  if (clock) Clock::SetCurrent(previousClock);
  // A failed script decides the exit status, whatever Platform::Run returned; a script that passed
  // still hands on a failed screenshot.
  if (driver && driver->Failed()) {
    std::fprintf(stderr, "cuplora: %s\n", driver->Failure().c_str());
    return 1;
  }
  return status;
}
