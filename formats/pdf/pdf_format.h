#pragma once
// Locale-independent text forms shared by the PDF object model and the page canvas.
#include <functional>
#include <string>
#include <string_view>

namespace vexlo {

// Bytes being assembled for a PDF file or a stream's data.
using PdfBytes = std::string;

// A local calendar date and time, as written into "D:" date strings.
struct PdfDateTime {
  int Year = 1970, Month = 1, Day = 1, Hour = 0, Minute = 0, Second = 0;
};

// Source of the current local time; documents and reports take one so tests can fix it.
using PdfClock = std::function<PdfDateTime()>;

// The machine's local time now.
PdfDateTime PdfLocalNow();

// "D:YYYYMMDDhhmmss", no time-zone part.
std::string FormatPdfDate(const PdfDateTime& t);

// The written form of a text value: "(...)" with the eight escapes when every byte is
// ASCII; otherwise "<FEFF....>" with the UTF-8 value as UTF-16BE code units (bytes that are
// not valid UTF-8 are taken as Latin-1). The empty text is "()".
std::string PdfTextForm(std::string_view value);

// The literal-string escaping of value, without the parentheses.
std::string EscapePdfText(std::string_view value);

// The escaped name bytes, without the leading solidus. Throws EPdfInvalidValue for a
// byte 0, which no PDF name can hold.
std::string EscapePdfName(std::string_view value);

// Shortest general decimal form with up to 15 significant digits, "." as separator,
// never exponent form ("1", "12.5", "0.0001"). Non-finite values give "0".
std::string FormatPdfReal(double value);

// A page-canvas operand: rounded to two decimals, half away from zero, then in the
// form of FormatPdfReal ("12.35", "0", "-1.23").
std::string FormatPdfCanvasNumber(double value);

}  // namespace vexlo
