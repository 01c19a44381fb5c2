/*
 * Builds the text-art HTML page. A style row picks the characters, background and mode passed to
 * ExportHTML, and HtmlPageHeader opens the page with that background.
 */
#include "app/export/html_page.h"

namespace vexlo {

namespace {

// Rows are read by the style's integer value, so their order must follow HtmlStyle's.
const HtmlStyleInfo kStyles[] = {
    {"01", kColorBlack, hamColour},
    {"01", kColorBlack, hamGrayscale},
    {"#NVo!r/. ", kColorWhite, hamMono},
};

}  // namespace

const HtmlStyleInfo& GetHtmlStyleInfo(HtmlStyle style) { return kStyles[static_cast<int>(style)]; }

std::string ColorToHex(Color color) {
  static const char kDigits[] = "0123456789ABCDEF";
  const uint8_t channels[3] = {ColorRed(color), ColorGreen(color), ColorBlue(color)};
  std::string hex;
  for (uint8_t c : channels) {
    // Writes the high nibble first: red 255, green 128, blue 0 gives "FF8000".
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

std::string HtmlPageHeader(const std::string& title, Color background) {
  const std::string bg = ColorToHex(background);
  // The background is set on both the body and the table; the header ends inside an open table
  // cell.
  return "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head><title>" + title +
         "</title></head><body bgcolor=\"#" + bg +
         "\"><table border=\"0\" cellpadding=\"0\" cellspacing=\"0\" align=\"center\" bgcolor=\"#" + bg +
         "\"><tr><td>";
}

std::string BuildHtmlPage(const Bitmap& bitmap, HtmlStyle style, int max_width) {
  const HtmlStyleInfo& info = GetHtmlStyleInfo(style);
  std::string html;
  ExportHTML(bitmap, html, info.chars, info.mode, max_width, nullptr, HtmlPageHeader(kHtmlPageTitle, info.background),
             kHtmlPageFooter, kDefaultHtmlMetrics);
  return html;
}

}  // namespace vexlo
