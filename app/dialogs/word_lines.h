#pragma once
// Text broken into lines of a given width at blanks only, so that a word (a kernel
// release such as "6.1.0-18-amd64", a path such as "GNU/Linux") is never split.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo {

// The width of a line of text, in pixels (a font's advance).
using LineMeasure = std::function<int(std::string_view line)>;

// The words of text (runs of characters other than blanks and tabs) filled greedily into
// lines whose measure is at most width, one blank between words. A word wider than width
// has a line of its own. A text without words gives one empty line.
std::vector<std::string> WordLines(std::string_view text, int width, const LineMeasure& measure);

}  // namespace vexlo
