#pragma once
// Runs outside tools (ffmpeg, ImageMagick, qpdf, pngcheck, python3, the X tools ...) through
// the shell.
#include <string>

namespace vexlo::test {

// What becomes of the tool's standard error.
enum class Stderr { Discard, Merge, Pass };

struct ToolResult {
  int status = -1;     // the exit code; -1 when the tool did not start or did not exit normally
  std::string output;  // everything it wrote on standard output (and standard error under Merge)
};

// How long a tool may run before it counts as hung: a bound on a hang, never on its speed.
// An encoder, a converter or a build gets five minutes, well below ctest's limit of a test;
// the X tools (xprop, xwininfo, xdotool) answer at once, and get a minute.
inline constexpr int kToolHangSeconds = 300;
inline constexpr int kXToolHangSeconds = 60;

// Runs command with sh, its standard input /dev/null, in a process group of its own. A
// command still running (or whose output is still open) after hangSeconds has its group
// killed and fails the running test with a message naming it; its status is -1 then.
ToolResult RunTool(const std::string& command, Stderr stderr_mode = Stderr::Discard,
                   int hangSeconds = kToolHangSeconds);

// An X tool's command line: standard error dropped, hung after kXToolHangSeconds.
inline ToolResult RunXTool(const std::string& command) {
  return RunTool(command, Stderr::Discard, kXToolHangSeconds);
}

// Whether name is a command the shell finds.
bool HaveTool(const std::string& name);

// text as one shell word, in single quotes.
std::string ShellQuote(const std::string& text);

}  // namespace vexlo::test
