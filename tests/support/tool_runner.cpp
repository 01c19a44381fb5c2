#include "support/tool_runner.h"

#include <sys/wait.h>

#include <cstdio>

namespace vexlo::test {

ToolResult RunTool(const std::string& command, Stderr stderr_mode) {
  std::string line = command;
  if (stderr_mode == Stderr::Discard) line = "{ " + command + "\n} 2>/dev/null";
  if (stderr_mode == Stderr::Merge) line = "{ " + command + "\n} 2>&1";
  ToolResult result;
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
  const int status = pclose(pipe);
  result.status = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

bool HaveTool(const std::string& name) {
  return RunTool("command -v " + ShellQuote(name) + " >/dev/null").status == 0;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vexlo::test
