#pragma once
// Runs outside tools (ffmpeg, ImageMagick, qpdf, pngcheck, python3 ...) through the shell.
#include <string>

namespace vexlo::test {

// What becomes of the tool's standard error.
enum class Stderr { Discard, Merge, Pass };

struct ToolResult {
  int status = -1;     // the exit code; -1 when the tool did not start or did not exit normally
  std::string output;  // everything it wrote on standard output (and standard error under Merge)
};

ToolResult RunTool(const std::string& command, Stderr stderr_mode = Stderr::Discard);

// Whether name is a command the shell finds.
bool HaveTool(const std::string& name);

// text as one shell word, in single quotes.
std::string ShellQuote(const std::string& text);

}  // namespace vexlo::test
