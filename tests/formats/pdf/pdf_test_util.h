#pragma once
// Helpers of the PDF tests: files, external tools, expected layouts.
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vexlo::pdftest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Runs a shell command; returns its exit status and, in *out, its standard output.
inline int RunTool(const std::string& command, std::string* out = nullptr) {
  FILE* p = popen((command + " 2>/dev/null").c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  int rc = pclose(p);
  if (out) *out = text;
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Removes the files handed out by TempPath (and the ".ppm" pdftoppm adds) when the program ends.
struct TempFiles {
  std::vector<std::string> paths;
  ~TempFiles() {
    for (const auto& p : paths) {
      std::remove(p.c_str());
      std::remove((p + ".ppm").c_str());
    }
  }
};

// A file name of this process in the temporary folder, removed at exit.
inline std::string TempPath(const std::string& name) {
  static TempFiles files;
  std::string path = ::testing::TempDir() + "vexlo_pdf_" + std::to_string(getpid()) + "_" + name;
  files.paths.push_back(path);
  return path;
}

// A 24-bit bitmap of four quadrants: red top left, green top right, blue bottom left,
// yellow bottom right.
inline Bitmap Quadrants(int w, int h) {
  Bitmap bmp(w, h, PixelFormat::pf24bit);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      uint8_t r = 0, g = 0, b = 0;
      if (!right && !bottom) r = 255;
      if (right && !bottom) g = 255;
      if (!right && bottom) b = 255;
      if (right && bottom) r = g = 255;
      uint8_t* p = bmp.ScanLine(y) + 3 * x;
      p[0] = b, p[1] = g, p[2] = r;
    }
  return bmp;
}

// Checks that every "/Length N" stream holds exactly N bytes before "\nendstream".
inline ::testing::AssertionResult StreamLengthsMatch(const std::string& pdf) {
  size_t pos = 0;
  int streams = 0;
  while ((pos = pdf.find("\r\nstream\r\n", pos)) != std::string::npos) {
    size_t dict = pdf.rfind("/Length ", pos);
    const long length = std::stol(pdf.substr(dict + 8));
    const size_t data = pos + 10;
    if (pdf.compare(data + size_t(length), 10, "\nendstream") != 0)
      return ::testing::AssertionFailure() << "stream at " << data << " does not end after " << length << " bytes";
    pos = data + size_t(length);
    ++streams;
  }
  if (streams == 0) return ::testing::AssertionFailure() << "no stream";
  return ::testing::AssertionSuccess();
}

// Text with every run of blanks cut to one blank (for tool listings).
inline std::string Squeeze(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' || out.empty() || out.back() != ' ') out += c;
  return out;
}

// Every "D:" followed by 14 digits with the digits replaced by X.
inline std::string MaskDates(std::string text) {
  for (size_t i = text.find("D:"); i != std::string::npos; i = text.find("D:", i + 2)) {
    size_t n = 0;
    while (n < 14 && i + 2 + n < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 2 + n]))) ++n;
    if (n == 14) text.replace(i + 2, 14, 14, 'X');
  }
  return text;
}

// prefix followed by one or more decimal digits and nothing else.
inline bool IsNameWithNumber(const std::string& s, const std::string& prefix) {
  if (s.size() <= prefix.size() || s.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < s.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Equal bytes; on failure names the first differing offset and the text around it.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  const size_t from = i < 40 ? 0 : i - 40;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at " << i << "\nactual:   "
                                       << ::testing::PrintToString(actual.substr(from, 80))
                                       << "\nexpected: " << ::testing::PrintToString(expected.substr(from, 80));
}

// The one-page file of the exporter for a W x H picture whose JPEG file is jpeg.
inline std::string ExpectedExport(int w, int h, const std::string& jpeg, const std::string& created,
                                  const std::string& modified) {
  const std::string W = std::to_string(w), H = std::to_string(h);
  const std::string content = "/F0 10 Tf\nq\n" + W + " 0 0 " + H + " 0 0 cm\n/ Do\nQ\n";
  const std::string bodies[7] = {
      "<<\r\n/Type /Catalog\r\n/Pages 3 0 R\r\n/PageMode /UseNone\r\n/PageLayout /SinglePage\r\n"
      "/OpenAction [4 0 R /XYZ -1 " + std::to_string(h + 10) + " 1 ]\r\n>>",
      "<<\r\n/Producer (Tarnwell PDF Creator)\r\n/Author ()\r\n/CreationDate (" + created +
          ")\r\n/Creator ()\r\n/Keywords ()\r\n/Subject ()\r\n/Title (Generated by Vexlo Pro v2.1)\r\n/ModDate (" +
          modified + ")\r\n>>",
      "<<\r\n/Type /Pages\r\n/Kids [4 0 R ]\r\n/Count 1\r\n>>",
      "<<\r\n/Type /Page\r\n/Parent 3 0 R\r\n/MediaBox [0 0 " + W + " " + H +
          " ]\r\n/Resources <<\r\n/Font <<\r\n/F0 6 0 R\r\n>>\r\n/XObject <<\r\n/ 7 0 R\r\n>>\r\n"
          "/ProcSet [/PDF /Text /ImageC ]\r\n>>\r\n/Contents 5 0 R\r\n>>",
      "<<\r\n/Length " + std::to_string(content.size()) + "\r\n/Filter []\r\n>>\r\nstream\r\n" + content +
          "\nendstream",
      "<<\r\n/Type /Font\r\n/Subtype /Type1\r\n/Encoding /WinAnsiEncoding\r\n/FirstChar 32\r\n/LastChar 255\r\n"
      "/BaseFont /Helvetica\r\n/Name /F0\r\n>>",
      "<<\r\n/Length " + std::to_string(jpeg.size()) +
          "\r\n/Filter [/DCTDecode ]\r\n/Type /XObject\r\n/Subtype /Image\r\n/ColorSpace /DeviceRGB\r\n/Width " + W +
          "\r\n/Height " + H + "\r\n/BitsPerComponent 8\r\n/Name /\r\n>>\r\nstream\r\n" + jpeg + "\nendstream",
  };
  std::string file = "%PDF-1.2 \r\n";
  std::string xref = "xref\r\n0 8\r\n0000000000 65535 f\r\n";
  for (int i = 0; i < 7; ++i) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n\r\n", file.size());
    xref += line;
    file += std::to_string(i + 1) + " 0 obj\r\n" + bodies[i] + "\r\nendobj\r\n";
  }
  const size_t xref_at = file.size();
  file += xref;
  file += "trailer\r\n<<\r\n/Size 8\r\n/Root 1 0 R\r\n/Info 2 0 R\r\n>>\r\nstartxref\r\n" + std::to_string(xref_at) +
          "\r\n%%EOF\r\n";
  return file;
}

}  // namespace vexlo::pdftest
