#pragma once
// Assertions that say what broke. CUPLORA_ASSERT states something the code relies on: in a debug
// build a false one logs its message and the place and stops the program at once; in a release build
// it is not evaluated. ExpectParts does the same for the references a template hands its component,
// so a template that forgets one fails where it is built rather than as a silent gap on screen.

#include <string>
#include <vector>

#ifdef NDEBUG
#define CUPLORA_ASSERT(condition, message) ((void)sizeof((condition) ? 1 : 0))
#else
#define CUPLORA_ASSERT(condition, message) \
  ((condition) ? (void)0 : ::AssertFailed(#condition, (message), __FILE__, __LINE__))
#endif

// Logs "assertion failed" with `message`, the condition's text and the place (to the platform log and
// to stderr), then aborts.
[[noreturn]] void AssertFailed(const char* condition, const std::string& message, const char* file, int line);

// One reference a template must hand over: its field name and its value.
struct TemplatePart {
  const char* name;
  const void* part;
};

// The names of the parts in `parts` that are null, in the order given.
std::vector<std::string> MissingParts(const std::vector<TemplatePart>& parts);

// Checks that the template of `owner` handed over every one of `parts`. A debug build stops on a gap,
// naming every missing part; a release build logs them as an error and goes on.
void ExpectParts(const char* owner, const std::vector<TemplatePart>& parts);
