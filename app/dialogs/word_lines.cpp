/*
 * Fills lines greedily, measuring each candidate line through the caller's function.
 */
#include "app/dialogs/word_lines.h"

namespace vexlo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::vector<std::string> WordLines(std::string_view text, int width, const LineMeasure& measure) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    // Reached only when blanks run to the end of the text, so trailing blanks add no word.
    if (i == start) break;
    const std::string_view word = text.substr(start, i - start);
    // The first word of a line is taken whatever its width; this is how a word wider than width
    // gets a line of its own.
    if (line.empty()) {
      line = word;
      continue;
    }
    std::string longer = line + ' ';
    longer += word;
    if (measure(longer) <= width) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      line = word;
    }
  }
  lines.push_back(std::move(line));
  return lines;
}

}  // namespace vexlo
