// Writes photos/default.bmp, the picture the Images Library shows for an entry whose
// thumbnail is missing: 198 x 158 pixels (a 720 x 576 frame's thumbnail), 24 bits, a
// framed landscape outline on dark grey.
//   make_default_bmp <output path>
#include <cstdlib>
#include <cstdio>
#include <exception>

#include "platform/bitmap.h"

namespace {

using vexlo::Bitmap;
using vexlo::MakeColor;

constexpr int kWidth = 198;
constexpr int kHeight = 158;

void FillRect(Bitmap& b, int left, int top, int right, int bottom, vexlo::Color c) {
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) b.SetPixel(x, y, c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_default_bmp <output.bmp>\n");
    return 2;
  }
  try {
    Bitmap b(kWidth, kHeight, vexlo::PixelFormat::pf24bit);
    const vexlo::Color background = MakeColor(0x30, 0x30, 0x38);
    const vexlo::Color line = MakeColor(0x90, 0x90, 0x9C);
    FillRect(b, 0, 0, kWidth, kHeight, background);
    // The picture frame: a 2-pixel outline.
    constexpr int l = 54, t = 39, r = 144, btm = 111;
    FillRect(b, l, t, r, t + 2, line);
    FillRect(b, l, btm - 2, r, btm, line);
    FillRect(b, l, t, l + 2, btm, line);
    FillRect(b, r - 2, t, r, btm, line);
    // Inside it a sun and two hills (peaks at (82, 66) and (116, 78), slopes of 1).
    for (int y = t + 2; y < btm - 2; ++y) {
      for (int x = l + 2; x < r - 2; ++x) {
        const double dx = x - 120.5, dy = y - 56.5;
        if (dx * dx + dy * dy <= 7.5 * 7.5) b.SetPixel(x, y, MakeColor(0xE0, 0xC0, 0x50));
        if (y >= 66 + std::abs(x - 82)) b.SetPixel(x, y, MakeColor(0x58, 0x88, 0x60));
        if (y >= 78 + std::abs(x - 116)) b.SetPixel(x, y, MakeColor(0x48, 0x70, 0x50));
      }
    }
    b.SaveToFile(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_default_bmp: %s\n", e.what());
    return 1;
  }
  return 0;
}
