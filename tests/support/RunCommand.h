#pragma once
// Runs a shell command line for a test and gives its exit status (-1 when it
// did not exit) and everything it wrote to standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct CommandOutcome {
  int status = -1;
  std::string out;
};

inline CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[65536];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  const int w = pclose(p);
  r.status = WIFEXITED(w) ? WEXITSTATUS(w) : -1;
  return r;
}

}  // namespace testsupport
