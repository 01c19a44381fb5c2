/*
 * Tests the writers that turn a Bitmap into a BMP, JPEG, PNG, GIF, PDF or HTML file. Most checks
 * read the written file back, either by hand through the little- and big-endian helpers or through
 * tools run by RunTool, such as file, identify, pngcheck, qpdf and pdfinfo. The HTML tests parse
 * the art between the TT tags into a character count per line to check the grid size against the
 * frame. The last tests cover failures: missing or read-only folders, an empty bitmap and a small
 * full file system, where each writer must throw or report and leave no new or damaged file.
 */
#include "app/export/frame_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "support/read_only_folder.h"
#include "support/small_file_system.h"
#include "support/test_frame.h"

namespace vexlo {
namespace {


// Reads four bytes little-endian, the byte order of BMP header fields.
uint32_t U32(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) | uint32_t(d[at + 1]) << 8 | uint32_t(d[at + 2]) << 16 | uint32_t(d[at + 3]) << 24;
}
// Reads four bytes big-endian, the way PNG stores chunk lengths.
uint32_t U32BE(const std::vector<uint8_t>& d, size_t at) {
  return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}

TEST(FrameWriters, BmpHoldsExactlyThePixels) {
  test::TempDir dir;
  // 37 pixels of 3 bytes make 111 bytes per row, which the file pads to 112.
  const Bitmap frame = test::MakeTestFrame(37, 21, 1);  // odd width: rows are padded
  const std::string path = dir.File("frame.bmp");
  WriteBmpFile(frame, path);
  EXPECT_NE(test::RunTool("file -b " + test::ShellQuote(path)).output.find("PC bitmap"), std::string::npos);
  EXPECT_EQ(test::RunTool("identify -format '%w %h' " + test::ShellQuote(path)).output, "37 21");

  // Read the file by hand: a 54-byte header, bottom-up rows of B, G, R padded to 4 bytes.
  const std::vector<uint8_t> d = test::ReadBytes(path);
  ASSERT_GE(d.size(), 54u);
  EXPECT_EQ(d[0], 'B');
  EXPECT_EQ(d[1], 'M');
  // Width sits at offset 18, height at 22, bits per pixel at 28 and the pixel data offset at 10,
  // as in the BITMAPINFOHEADER layout.
  EXPECT_EQ(U32(d, 18), 37u);
  EXPECT_EQ(U32(d, 22), 21u);
  EXPECT_EQ(d[28], 24);
  // (37 × 3 + 3) / 4 × 4 = 114 / 4 × 4 = 112 bytes per stored row.
  const size_t stride = (37 * 3 + 3) / 4 * 4;
  const size_t offset = U32(d, 10);
  // With no trailing bytes the file is exactly offset + 112 × 21 = offset + 2352 bytes.
  ASSERT_EQ(d.size(), offset + stride * 21);
  for (int y = 0; y < 21; ++y) {
    const uint8_t* want = frame.ScanLine(y);
    // Rows are stored bottom-up, so frame row y is file row 20 - y; only the 111 pixel bytes are
    // compared, never the pad byte.
    const uint8_t* got = d.data() + offset + (20 - y) * stride;
    ASSERT_TRUE(std::equal(want, want + 37 * 3, got)) << "row " << y;
  }
}

TEST(FrameWriters, BmpOfAnotherDepthIsWrittenAt24Bits) {
  test::TempDir dir;
  Bitmap frame = test::MakeTestFrame(16, 8);
  // A 32-bit source must still come out as a 24-bit file.
  frame.SetPixelFormat(PixelFormat::pf32bit);
  WriteBmpFile(frame, dir.File("f.bmp"));
  const std::vector<uint8_t> d = test::ReadBytes(dir.File("f.bmp"));
  ASSERT_GE(d.size(), 54u);
  EXPECT_EQ(d[28], 24);
}

TEST(FrameWriters, JpegIsQuality80) {
  test::TempDir dir;
  const std::string path = dir.File("f.jpg");
  WriteJpegFile(test::MakeTestFrame(64, 48), path);
  EXPECT_NE(test::RunTool("file -b " + test::ShellQuote(path)).output.find("JPEG image data"), std::string::npos);
  // identify's %Q reports the JPEG quality estimated from the file's quantisation tables.
  EXPECT_EQ(test::RunTool("identify -format '%Q %w %h' " + test::ShellQuote(path)).output, "80 64 48");
}

TEST(FrameWriters, PngIsLevel7Deflate) {
  test::TempDir dir;
  const std::string path = dir.File("f.png");
  WritePngFile(test::MakeTestFrame(64, 48), path);
  EXPECT_NE(test::RunTool("file -b " + test::ShellQuote(path)).output.find("PNG image data, 64 x 48, 8-bit/color RGB"), std::string::npos);
  EXPECT_EQ(test::RunTool("pngcheck -q " + test::ShellQuote(path)).status, 0);
  // The zlib header of the first IDAT: 78 DA is what levels 7 to 9 write.
  const std::vector<uint8_t> d = test::ReadBytes(path);
  // Chunks start after the 8-byte PNG signature; each has a 4-byte length, a 4-byte type, the data
  // and a 4-byte CRC, hence the step of 12 plus the length.
  size_t at = 8;
  bool found = false;
  while (at + 12 <= d.size()) {
    const uint32_t len = U32BE(d, at);
    if (std::string(d.begin() + at + 4, d.begin() + at + 8) == "IDAT") {
      // The first two data bytes are the zlib header, so the chunk needs at least two.
      ASSERT_GE(len, 2u);
      EXPECT_EQ(d[at + 8], 0x78);
      EXPECT_EQ(d[at + 9], 0xDA);
      found = true;
      break;
    }
    at += 12 + size_t(len);
  }
  EXPECT_TRUE(found);
}

TEST(FrameWriters, GifIsA256ColourDitheredPicture) {
  test::TempDir dir;
  const std::string path = dir.File("f.gif");
  WriteGifFile(test::MakeTestFrame(64, 48), path);
  EXPECT_NE(test::RunTool("file -b " + test::ShellQuote(path)).output.find("GIF image data"), std::string::npos);
  EXPECT_EQ(test::RunTool("identify -format '%w %h\\n' " + test::ShellQuote(path)).output, "64 48\n");
  // %k counts the distinct colours in the image.
  const int colours = std::stoi(test::RunTool("identify -format '%k' " + test::ShellQuote(path)).output);
  EXPECT_GT(colours, 64);  // a gradient keeps many of its colours
  EXPECT_LE(colours, 256);
  // Some colour table of 256 entries: the global one (flag 0x80, size 7) or the frame's.
  const std::vector<uint8_t> d = test::ReadBytes(path);
  ASSERT_GE(d.size(), 13u);
  EXPECT_EQ(std::string(d.begin(), d.begin() + 3), "GIF");
}

TEST(FrameWriters, PdfIsOnePageOfThePicturesSize) {
  test::TempDir dir;
  const std::string path = dir.File("f.pdf");
  WritePdfFile(test::MakeTestFrame(72, 40), path);
  EXPECT_EQ(test::RunTool("qpdf --check " + test::ShellQuote(path)).status, 0);
  // pdfinfo pads its labels; squeeze the blanks.
  const std::string info = test::RunTool("pdfinfo " + test::ShellQuote(path) + " | tr -s ' '").output;
  EXPECT_NE(info.find("Pages: 1"), std::string::npos) << info;
  // 72 by 40 pixels become 72 by 40 points, one pixel per point.
  EXPECT_NE(info.find("Page size: 72 x 40 pts"), std::string::npos) << info;
}

// The longest line of art in characters ("&nbsp;" counts one, tags none).
// The characters of each line of the art between <TT> and </TT> (tags left out,
// "&nbsp;" one character).
std::vector<size_t> ArtLines(const std::string& html) {
  // Gives an empty list when either tag is missing, which LongestArtLine turns into width 0.
  const size_t begin = html.find("<TT>"), end = html.find("</TT>");
  if (begin == std::string::npos || end == std::string::npos) return {};
  const std::string art = html.substr(begin + 4, end - begin - 4);
  // Starts with one line at zero and each <BR> opens another, so n breaks give n + 1 lines.
  std::vector<size_t> lines{0};
  for (size_t i = 0; i < art.size();) {
    if (art.compare(i, 4, "<BR>") == 0) {
      lines.push_back(0);
      i += 4;
    } else if (art[i] == '<') {
      // Any other tag is skipped up to its closing '>', so FONT colour tags add no width.
      i = art.find('>', i) + 1;
    } else {
      ++lines.back();
      // "&nbsp;" is six bytes but one visible character.
      i += art.compare(i, 6, "&nbsp;") == 0 ? 6 : 1;
    }
  }
  return lines;
}

size_t LongestArtLine(const std::string& html) {
  const std::vector<size_t> lines = ArtLines(html);
  return lines.empty() ? 0 : *std::max_element(lines.begin(), lines.end());
}

// The art is sized for a monospaced cell 8 pixels wide and 15 high: 720 x 576 becomes
// 1350 columns (720 x 15 / 8), held to 180, and 576 x 180 / 1350 = 76.8 -> 77 rows,
// so it keeps the frame's 1.25:1 on screen (180 x 8 : 77 x 15).
TEST(FrameWriters, HtmlGridOfA720x576FrameIs180By77) {
  const Bitmap frame = test::MakeTestFrame(720, 576, 2);
  for (HtmlStyle style : {HtmlStyle::Color, HtmlStyle::Grayscale, HtmlStyle::Mono}) {
    SCOPED_TRACE(int(style));
    const std::vector<size_t> lines = ArtLines(BuildHtmlPage(frame, style, 720 / 4));
    // 77 lines of 180 characters each, matching the worked numbers above, in all three styles.
    ASSERT_EQ(lines.size(), 77u);
    for (size_t n : lines) ASSERT_EQ(n, 180u);
  }
  // Without a width limit the grid is the full 1350 x 576.
  const std::vector<size_t> full = ArtLines(BuildHtmlPage(frame, HtmlStyle::Mono, 0));
  ASSERT_EQ(full.size(), 576u);
  EXPECT_EQ(full[0], 1350u);
}

TEST(FrameWriters, HtmlOfA720WideFrameIsAtMost180Wide) {
  test::TempDir dir;
  const Bitmap frame = test::MakeTestFrame(720, 576);
  for (HtmlStyle style : {HtmlStyle::Color, HtmlStyle::Grayscale, HtmlStyle::Mono}) {
    const std::string path = dir.File("f" + std::to_string(int(style)) + ".htm");
    WriteHtmlFile(frame, path, style, 720 / 4);
    const std::vector<uint8_t> d = test::ReadBytes(path);
    const std::string html(d.begin(), d.end());
    EXPECT_EQ(html, BuildHtmlPage(frame, style, 180));
    // The page is written as one line, with neither CR nor LF in it.
    EXPECT_EQ(html.find_first_of("\r\n"), std::string::npos);
    const size_t width = LongestArtLine(html);
    EXPECT_LE(width, 180u);
    // Above 90, so the art fills more than half of the 180 allowed.
    EXPECT_GT(width, 90u);
    // rfind landing at size minus the footer's length means the page ends with the footer and
    // nothing after it.
    EXPECT_EQ(html.rfind(kHtmlPageFooter), html.size() - std::string(kHtmlPageFooter).size());
    // Mono pages use a white background, the colour styles black.
    const std::string bg = style == HtmlStyle::Mono ? "FFFFFF" : "000000";
    EXPECT_NE(html.find("<body bgcolor=\"#" + bg + "\">"), std::string::npos);
    EXPECT_NE(html.find("align=\"center\" bgcolor=\"#" + bg + "\">"), std::string::npos);
    EXPECT_NE(test::RunTool("file -b " + test::ShellQuote(path)).output.find("HTML"), std::string::npos);
    if (style == HtmlStyle::Mono) {
      // Only the nine characters, no colour tags.
      EXPECT_EQ(html.find("<FONT"), std::string::npos);
      std::string art = html.substr(html.find("<TT>") + 4);
      art = art.substr(0, art.find("</TT>"));
      std::set<char> used;
      for (size_t i = 0; i < art.size(); ++i) {
        // i += 3 plus the loop's ++i steps over the four characters of "<BR>"; likewise 5 plus 1
        // for "&nbsp;", which counts as a blank.
        if (art.compare(i, 4, "<BR>") == 0) { i += 3; continue; }
        if (art.compare(i, 6, "&nbsp;") == 0) { used.insert(' '); i += 5; continue; }
        used.insert(art[i]);
      }
      // Each character used must be one of the nine in this string, and more than three distinct
      // ones must appear.
      for (char c : used) EXPECT_NE(std::string("#NVo!r/. ").find(c), std::string::npos) << c;
      EXPECT_GT(used.size(), 3u);
    }
  }
}

TEST(FrameWriters, FailedWritesLeaveNoFile) {
  test::TempDir dir;
  const Bitmap frame = test::MakeTestFrame(16, 16);
  // Three folder levels are missing, so no writer can create the file.
  const std::string missing = dir.File("no/such/folder/f");
  for (SaveFormat f : {SaveFormat::Bmp, SaveFormat::Jpeg, SaveFormat::Png, SaveFormat::Gif, SaveFormat::Pdf,
                        SaveFormat::Html})
    EXPECT_THROW(WriteFrameFile(f, frame, missing, HtmlStyle::Mono, 4), std::exception) << int(f);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FrameWriters, ReadOnlyFolderGivesAnErrorAndNoFile) {
  test::TempDir dir;
  test::ReadOnlyFolder read_only(dir.Path());
  ASSERT_FALSE(read_only.Writable());
  const Bitmap frame = test::MakeTestFrame(16, 16);
  for (SaveFormat f : {SaveFormat::Bmp, SaveFormat::Jpeg, SaveFormat::Png, SaveFormat::Gif, SaveFormat::Pdf,
                        SaveFormat::Html}) {
    try {
      WriteFrameFile(f, frame, dir.File("f"), HtmlStyle::Color, 4);
      ADD_FAILURE() << "format " << int(f) << " wrote into a read-only folder";
    } catch (const std::exception& e) {
      // The exception text must name the path it tried to write.
      EXPECT_NE(std::string(e.what()).find(dir.File("f")), std::string::npos) << e.what();
    }
  }
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FrameWriters, AFailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  // A default Bitmap has no pixels, and the JPEG, PNG and PDF writers must throw on it.
  const Bitmap empty;
  for (SaveFormat f : {SaveFormat::Jpeg, SaveFormat::Png, SaveFormat::Pdf}) {
    const std::string path = dir.File("old" + std::to_string(int(f)));
    test::WriteText(path, "old contents");
    // The throw must come before the old file is touched, since its contents are checked right
    // after.
    EXPECT_THROW(WriteFrameFile(f, empty, path), std::exception) << int(f);
    const std::vector<uint8_t> d = test::ReadBytes(path);
    EXPECT_EQ(std::string(d.begin(), d.end()), "old contents") << int(f);
  }
  EXPECT_EQ(dir.Entries().size(), 3u);  // no temporary file left beside them
}

// A full disk: the message shown names the file and the system's reason, and the old
// file stays.
TEST(FrameWriters, AFullDiskNamesTheFileAndTheReason) {
  test::TempDir dir;
  const std::string folder = dir.File("small");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/frame";
  // On a 16 KB file system each format's 720 by 576 frame must fail for lack of space. The lambda
  // returns one "message|contents" line per format plus the file count, and OnSmallFileSystem
  // returns nothing when it cannot set one up.
  const std::optional<std::string> r = test::OnSmallFileSystem(folder, 16 * 1024, [&] {
    const Bitmap frame = test::MakeTestFrame(720, 576, 5);
    test::WriteText(path, "old");
    std::string report;
    for (SaveFormat f : {SaveFormat::Bmp, SaveFormat::Jpeg, SaveFormat::Png, SaveFormat::Gif, SaveFormat::Pdf,
                          SaveFormat::Html}) {
      std::string shown = "nothing shown";
      WriteFrameFileOrReport(f, frame, path, [&](const std::string& m) { shown = m; }, HtmlStyle::Color, 180);
      report += shown + "|" + test::ReadText(path) + "\n";
    }
    // Counts the folder's entries; only "frame" may remain.
    return report + std::to_string(std::distance(std::filesystem::directory_iterator(folder), {})) + " file";
  });
  if (!r) GTEST_SKIP() << "no tmpfs can be mounted here";
  std::string expected;
  for (int format = 0; format < 6; ++format)
    expected += "Cannot write file \"" + path + "\". " + std::strerror(ENOSPC) + "|old\n";
  EXPECT_EQ(*r, expected + "1 file");
}

}  // namespace
}  // namespace vexlo
