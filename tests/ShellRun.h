#pragma once
// A command run through /bin/sh as a player's terminal runs it, for the tests that start the built
// programs: how it ended and what it wrote to its standard output.

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ShellRun {
  int status = -1;  // the exit status; 128 + the signal when one ended it; -1 when it could not start
  std::string out;  // its standard output (redirect the error output into it with 2>&1)
};

inline ShellRun RunShell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}
