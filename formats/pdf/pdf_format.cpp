/*
 * Builds the text forms PDF output needs without depending on the C locale: dates, literal and
 * UTF-16 text strings, names and decimal numbers. PdfTextForm picks between EscapePdfText and a
 * hex UTF-16BE form built with DecodeUtf8 and AppendUnit. FormatPdfCanvasNumber rounds and then
 * hands the result to FormatPdfReal.
 */
#include "formats/pdf/pdf_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "formats/pdf/pdf_exceptions.h"

namespace vexlo {

PdfDateTime PdfLocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // localtime_r fills the broken-down local time; tm counts years from 1900 and months from 0,
  // hence the adjustments on the next line.
  localtime_r(&now, &tm);
  return PdfDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::string FormatPdfDate(const PdfDateTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute,
                t.Second);
  return buf;
}

std::string EscapePdfText(std::string_view value) {
  std::string r;
  r.reserve(value.size());
  for (char c : value) {
    switch (c) {
      case '(': r += "\\("; break;
      case ')': r += "\\)"; break;
      case '\\': r += "\\\\"; break;
      case '\r': r += "\\r"; break;
      case '\n': r += "\\n"; break;
      case '\t': r += "\\t"; break;
      case '\b': r += "\\b"; break;
      case '\f': r += "\\f"; break;
      default: r += c;
    }
  }
  return r;
}

namespace {

// Decodes one UTF-8 sequence at s[i]; returns its length, 0 when it is not valid.
size_t DecodeUtf8(std::string_view s, size_t i, char32_t& cp) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  size_t len;
  char32_t min;
  if (c < 0x80) { cp = c; return 1; }
  if ((c & 0xE0) == 0xC0) { len = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { len = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { len = 4; cp = c & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text counts as invalid.
  if (i + len > s.size()) return 0;
  for (size_t k = 1; k < len; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Rejects overlong forms (C0 80 decodes to 0, below the minimum 0x80), UTF-16 surrogate values
  // and anything past U+10FFFF.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

void AppendUnit(std::string& r, unsigned unit) {
  static const char kHex[] = "0123456789ABCDEF";
  for (int shift = 12; shift >= 0; shift -= 4) r += kHex[(unit >> shift) & 0xF];
}

}  // namespace

std::string PdfTextForm(std::string_view value) {
  bool ascii = true;
  for (char c : value) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return "(" + EscapePdfText(value) + ")";
  std::string r = "<FEFF";
  for (size_t i = 0; i < value.size();) {
    char32_t cp;
    size_t len = DecodeUtf8(value, i, cp);
    // An invalid byte is taken alone as its Latin-1 code point, so a stray A9 becomes unit 00A9,
    // and decoding resumes at the next byte.
    if (len == 0) {
      cp = static_cast<unsigned char>(value[i]);
      len = 1;
    }
    i += len;
    // Code points above FFFF become a surrogate pair: U+1F600 gives D83D then DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      AppendUnit(r, 0xD800 + (cp >> 10));
      AppendUnit(r, 0xDC00 + (cp & 0x3FF));
    } else {
      AppendUnit(r, cp);
    }
  }
  r += ">";
  return r;
}

std::string EscapePdfName(std::string_view value) {
  static const char kHex[] = "0123456789ABCDEF";
  static constexpr std::string_view kDelims = "#%()/<>[]{}";
  std::string r;
  for (char c : value) {
    auto u = static_cast<unsigned char>(c);
    if (u == 0) throw EPdfInvalidValue("EscapePdfName --a name cannot hold byte 0.");
    // Printable ASCII other than the delimiters and # stays as it is; every other byte, such as a
    // space, becomes #20.
    if (u >= 0x21 && u <= 0x7E && kDelims.find(c) == std::string_view::npos) {
      r += c;
    } else {
      r += '#';
      r += kHex[u >> 4];
      r += kHex[u & 0xF];
    }
  }
  return r;
}

std::string FormatPdfReal(double value) {
  if (!std::isfinite(value) || value == 0) return "0";
  // 15 significant digits in scientific form, then laid out positionally.
  char buf[64];
  // Precision 14 after the point gives 15 significant digits; 12.5 comes out as
  // 1.25000000000000e+01.
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  std::string sci(buf, res.ptr);
  bool negative = sci[0] == '-';
  if (negative) sci.erase(0, 1);
  size_t e = sci.find('e');
  int exponent = std::stoi(sci.substr(e + 1));
  // Drops the decimal point to leave the mantissa digits; trimming trailing zeros turns 12.5 into
  // "125" with exponent 1.
  std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string r;
  int n = static_cast<int>(digits.size());
  // Three layouts: exponent -4 with digits "1" gives 0.0001, exponent 3 with "12" pads to 1200,
  // and exponent 1 with "125" splits into 12.5.
  if (exponent < 0) {
    r = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else if (exponent + 1 >= n) {
    r = digits + std::string(static_cast<size_t>(exponent + 1 - n), '0');
  } else {
    r = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." + digits.substr(static_cast<size_t>(exponent + 1));
  }
  return negative ? "-" + r : r;
}

std::string FormatPdfCanvasNumber(double value) {
  if (!std::isfinite(value)) return "0";
  // Rounds the magnitude so halves go away from zero, then restores the sign: -1.236 becomes 124
  // hundredths, so -1.24.
  double hundredths = std::trunc(std::fabs(value) * 100 + 0.5);
  return FormatPdfReal(std::copysign(hundredths / 100, value));
}

}  // namespace vexlo
