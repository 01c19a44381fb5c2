/*
 * Runs ImageMagick's convert to write the file's first frame as 8-bit RGBA PAM on standard output,
 * then parses the header and pixel data into an RgbaImage. Any failure gives nothing.
 */
#include "support/magick_decode.h"

#include <sstream>

#include "support/tool_runner.h"

namespace vexlo::test {

std::optional<RgbaImage> MagickDecode(const std::string& path, const std::string& options) {
  const ToolResult r = RunTool("convert " + ShellQuote(path + "[0]") + " " + options +
                                 " -colorspace sRGB -type TrueColorAlpha -depth 8 pam:-");
  if (r.status != 0) return std::nullopt;
  // P7 header: WIDTH, HEIGHT, DEPTH, MAXVAL, TUPLTYPE lines, then ENDHDR.
  const size_t end = r.output.find("ENDHDR\n");
  if (r.output.compare(0, 3, "P7\n") != 0 || end == std::string::npos) return std::nullopt;
  std::istringstream header(r.output.substr(3, end - 3));
  RgbaImage image;
  int depth = 0, maxval = 0;
  std::string key;
  while (header >> key) {
    if (key == "WIDTH") header >> image.width;
    else if (key == "HEIGHT") header >> image.height;
    else if (key == "DEPTH") header >> depth;
    else if (key == "MAXVAL") header >> maxval;
    else header.ignore(1 << 16, '\n');
  }
  const size_t bytes = static_cast<size_t>(image.width) * image.height * 4;
  // 7 skips "ENDHDR" and its newline. A 3 by 2 picture then needs 24 bytes from there, and any
  // bytes after them are ignored.
  const size_t start = end + 7;
  if (depth != 4 || maxval != 255 || image.width <= 0 || image.height <= 0 || r.output.size() - start < bytes)
    return std::nullopt;
  image.rgba.assign(r.output.begin() + static_cast<std::ptrdiff_t>(start),
                    r.output.begin() + static_cast<std::ptrdiff_t>(start + bytes));
  return image;
}

}  // namespace vexlo::test
