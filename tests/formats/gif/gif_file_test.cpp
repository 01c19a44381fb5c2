/*
 * Tests TGIFPicture's load, save and Assign paths. Bitmaps assigned with the program's options are
 * saved to bytes and compared with fixed GIF layouts. Saved or hand-built byte strings are loaded
 * back through Load, which records warnings, and ErrorOf turns a GIF error into its text. Further
 * cases cover screen and frame size rules, option copying between pictures, progress reports,
 * signature and trailer leniency, buffered file reading, and which version and packed bits a save
 * writes.
 */
#include "formats/gif/gif_picture.h"

#include <gtest/gtest.h>

#include <cstring>

#include "formats/gif/gif_encoder.h"
#include "formats/gif/gif_exception.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/read_calls.h"
#include "support/temp_dir.h"
#include "test_util.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// The options every GIF save of the program uses.
void ProgramOptions(TGIFPicture& gif) {
  // The golden byte layouts below depend on these three values being set before the save.
  gif.DitherMethod = 1;
  gif.PaletteMethod = 7;
  gif.FrameEncoding = 0;
}

Bytes Save(TGIFPicture& gif) {
  MemoryStream ms;
  gif.SaveToStream(ms);
  return ms.Data();
}

// Kept behind a unique_ptr so that the warnings vector stays at the address the lambda captured
// after Load returns it.
struct Loaded {
  std::unique_ptr<TGIFPicture> gif = std::make_unique<TGIFPicture>();
  std::vector<std::string> warnings;
};

std::unique_ptr<Loaded> Load(const Bytes& data) {
  auto l = std::make_unique<Loaded>();
  l->gif->OnGIFWarning = [w = &l->warnings](const void*, int, const std::string& m) { w->push_back(m); };
  MemoryStream ms(data);
  l->gif->LoadFromStream(ms);
  return l;
}

std::string ErrorOf(const Bytes& data) {
  try {
    Load(data);
  } catch (const GIFException& e) {
    return e.what();
  }
  return "";
}

// Thirteen bytes: the signature, little-endian width and height, the packed byte, and a zero
// background index and aspect byte. No colour table is appended, even when packed declares one.
Bytes Header(const char* sig, int w, int h, uint8_t packed) {
  Bytes b(sig, sig + 6);
  b.insert(b.end(), {uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), packed, 0, 0});
  return b;
}

// A 1x1 frame of index 0 with a 2-entry local table.
Bytes OnePixelFrame() {
  return {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80, 0, 0, 0, 255, 255, 255, 0x02, 0x02, 0x44, 0x01, 0x00};
}

TEST(GIFSave, OnePixelGolden) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::MakeBitmap(1, 1, [](int, int) { return 0u; }));
  const Bytes data = Save(gif);
  // 13 header bytes, a 10-byte descriptor, a 256-entry local table of 768 bytes, 7 bytes of code
  // size, data and terminator, and 1 trailer byte.
  ASSERT_EQ(data.size(), 13u + 10 + 768 + 7 + 1);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 23),
            (Bytes{'G', 'I', 'F', '8', '7', 'a', 1, 0, 1, 0, 0x77, 0, 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x87}));
  // Starting at 791 = 13 + 10 + 768, these are code size 8, a 4-byte sub-block, its terminator and
  // the trailer.
  EXPECT_EQ(Bytes(data.begin() + 791, data.end()), (Bytes{0x08, 0x04, 0x00, 0x01, 0x04, 0x04, 0x00, 0x3B}));
}

// Red and blue: the octree lists blue (child 1) before red (child 4).
TEST(GIFSave, RedBlueGolden) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::MakeBitmap(2, 1, [](int x, int) { return x == 0 ? 0x0000FFu : 0xFF0000u; }));
  const Bytes data = Save(gif);
  // 791 bytes come before the data, then 9 more: code size 8, a 5-byte sub-block, the terminator
  // and the trailer.
  ASSERT_EQ(data.size(), 800u);
  EXPECT_EQ(std::string(data.begin(), data.begin() + 6), "GIF87a");
  EXPECT_EQ(data[22], 0x87);
  // The local table starts at 23 = 13 + 10, and these are its first two entries in red, green,
  // blue order.
  EXPECT_EQ(Bytes(data.begin() + 23, data.begin() + 29), (Bytes{0, 0, 255, 255, 0, 0}));
  EXPECT_EQ(Bytes(data.begin() + 791, data.end()), (Bytes{0x08, 0x05, 0x00, 0x03, 0x00, 0x08, 0x08, 0x00, 0x3B}));
}

TEST(GIFSave, HeaderOf640x480) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::PhotoLikePicture(640, 480));
  ASSERT_EQ(gif.Frames().Count(), 1);
  EXPECT_EQ(gif.Frames()[0]->LocalTable().EntryCount(), 256);
  EXPECT_EQ(gif.Frames()[0]->ExtensionBlocks().Count(), 0);
  const Bytes data = Save(gif);
  // 640 is 0x0280 and 480 is 0x01E0, written low byte first in both the header and the descriptor.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 23),
            (Bytes{'G', 'I', 'F', '8', '7', 'a', 0x80, 0x02, 0xE0, 0x01, 0x77, 0, 0, 0x2C, 0, 0, 0, 0, 0x80, 0x02, 0xE0,
                   0x01, 0x87}));
  EXPECT_EQ(data.back(), 0x3B);
}

TEST(GIFSave, NoFramesRaisesBeforeWriting) {
  TGIFPicture gif;
  MemoryStream ms;
  try {
    gif.SaveToStream(ms);
    FAIL();
  } catch (const GIFException& e) {
    // An empty picture is refused with this text, and nothing reaches the stream.
    EXPECT_STREQ(e.what(), "Unsupported GIF version");
  }
  EXPECT_EQ(ms.Size(), 0);
}

TEST(GIFPicture, AssignBitmapSetsFrameAndScreen) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::PhotoLikePicture(320, 200));
  TGIFSubImage* f = gif.Frames()[0];
  EXPECT_EQ(f->Width(), 320);
  EXPECT_EQ(f->Height(), 200);
  // One index byte per pixel, so 320 * 200 = 64000.
  EXPECT_EQ(f->IndexSize(), 64000);
  EXPECT_EQ(gif.Width(), 320);
  EXPECT_EQ(gif.Height(), 200);
}

TEST(GIFPicture, IndexedBitmapsAreTakenAsTheyAre) {
  Bitmap b8(3, 2, PixelFormat::pf8bit);
  std::vector<RGBQuad> pal(5);
  for (int i = 0; i < 5; ++i) pal[i] = MakeQuad(uint8_t(i * 10), 0, 0);
  static_cast<Graphic&>(b8).SetPalette(pal);
  b8.ScanLine(0)[1] = 4;
  b8.ScanLine(1)[2] = 3;
  TGIFPicture gif;
  gif.Assign(b8);
  TGIFSubImage* f = gif.Frames()[0];
  // The 8-bit bitmap's 5 palette entries and its pixel values become the frame's table and indices
  // unchanged.
  EXPECT_EQ(f->LocalTable().EntryCount(), 5);
  EXPECT_EQ(f->FramePixel(1, 0), 4);
  EXPECT_EQ(f->FramePixel(2, 1), 3);

  Bitmap b4(3, 1, PixelFormat::pf4bit);
  // 4-bit rows hold two pixels per byte, high nibble first: 0x5A gives 5 and 10, and 0xC0 gives 12
  // for the third pixel.
  b4.ScanLine(0)[0] = 0x5A;
  b4.ScanLine(0)[1] = 0xC0;
  gif.Assign(b4);
  f = gif.Frames()[0];
  EXPECT_EQ(f->FramePixel(0, 0), 5);
  EXPECT_EQ(f->FramePixel(1, 0), 10);
  EXPECT_EQ(f->FramePixel(2, 0), 12);
  try {
    // x = 3 is one past the 3-pixel width.
    f->FramePixel(3, 0);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid pixel coordinates");
  }
}

TEST(GIFPicture, TrueColourImportWithMethodZero) {
  TGIFPicture gif;
  gif.PaletteMethod = 0;
  // With method 0, each new colour gets the next entry in order of first appearance, so the third
  // pixel repeats entry 0.
  gif.Assign(test::MakeBitmap(3, 1, [](int x, int) { return x == 1 ? 0x123456u : 0x0000FFu; }));
  TGIFSubImage* f = gif.Frames()[0];
  ASSERT_EQ(f->LocalTable().EntryCount(), 2);
  EXPECT_EQ(f->LocalTable().ColorAt(0), 0x0000FFu);
  EXPECT_EQ(f->LocalTable().ColorAt(1), 0x123456u);
  EXPECT_EQ(f->FramePixel(2, 0), 0);
  try {
    // The photo-like picture overflows the table under method 0, and the failed Assign leaves the
    // picture without frames.
    gif.Assign(test::PhotoLikePicture(40, 40));
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Color table overflow");
  }
  EXPECT_EQ(gif.Frames().Count(), 0);
}

TEST(GIFPicture, TransparentBitmapGetsAControlExtension) {
  Bitmap b = test::MakeBitmap(4, 2, [](int x, int) { return x < 2 ? 0x00FF00u : 0xFF0000u; });
  b.SetTransparent(true);
  b.SetTransparentColor(0x00FF00u);
  TGIFPicture gif;
  gif.PaletteMethod = 6;
  gif.Assign(b);
  TGIFSubImage* f = gif.Frames()[0];
  ASSERT_NE(f->ControlExtension(), nullptr);
  EXPECT_TRUE(f->FrameTransparent());
  const int t = f->ControlExtension()->TransparentIndex();
  // The transparent colour is given the last table entry, and the pixels of that colour take it.
  // The save is GIF89a, the version that carries graphic control blocks.
  EXPECT_EQ(t, f->LocalTable().EntryCount() - 1);
  EXPECT_EQ(f->FramePixel(0, 0), t);
  EXPECT_NE(f->FramePixel(3, 1), t);
  const Bytes data = Save(gif);
  EXPECT_EQ(std::string(data.begin(), data.begin() + 6), "GIF89a");
  auto l = Load(data);
  EXPECT_TRUE(l->gif->Frames()[0]->FrameTransparent());
}

TEST(GIFPicture, SetWidthChecksFrames) {
  TGIFPicture gif;
  auto frame = std::make_unique<TGIFSubImage>(&gif);
  // A frame at left 5 that is 6 wide reaches x = 11, so a screen of 10 is too narrow and 11 fits.
  // 70000 exceeds the 16-bit field.
  frame->SetFrameBounds(5, 0, 6, 1);
  gif.AddFrame(std::move(frame));
  try {
    gif.SetWidth(10);
    FAIL();
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Image width too small for contained frames");
  }
  gif.SetWidth(11);
  EXPECT_EQ(gif.Width(), 11);
  EXPECT_THROW(gif.SetWidth(70000), GIFException);
}

TEST(GIFPicture, FrameBoundsGrowTheScreenWithWarnings) {
  TGIFPicture gif;
  std::vector<std::string> warnings;
  gif.OnGIFWarning = [&](const void*, int, const std::string& m) { warnings.push_back(m); };
  auto frame = std::make_unique<TGIFSubImage>(&gif);
  frame->SetFrameBounds(0, 0, 10, 10);
  EXPECT_TRUE(warnings.empty());
  // Widening the frame grows the screen to 12 and raises both warnings in this order. The index
  // buffer follows at 12 * 10 = 120 bytes.
  frame->SetWidth(12);
  EXPECT_EQ(gif.Width(), 12);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Image width too small for contained frames",
                                                "Image exceeds Logical Screen size"}));
  EXPECT_EQ(frame->IndexSize(), 120);
  EXPECT_THROW(frame->SetFrameBounds(0, 0, 70000, 1), GIFException);
}

TEST(GIFPicture, AssignFromAnotherPictureKeepsSomeOptions) {
  TGIFPicture a;
  ProgramOptions(a);
  a.Assign(test::FewColourPicture(20, 10));
  a.QuantizeBits = 5;
  TGIFPicture b;
  b.QuantizeBits = 3;
  b.FrameEncoding = 1;
  b.AnimationPercent = 50;
  std::vector<std::string> stages;
  a.OnProgress = [&](const void*, ProgressStage, int, bool, const Rect&, const std::string& m) { stages.push_back(m); };
  // b keeps its own QuantizeBits, FrameEncoding and AnimationPercent but takes PaletteMethod and
  // DitherMethod from a. a's OnProgress reports the copy and is not carried over.
  b.Assign(a);
  EXPECT_EQ(b.QuantizeBits, 3);
  EXPECT_EQ(b.FrameEncoding, 1);
  EXPECT_EQ(b.AnimationPercent, 50);
  EXPECT_EQ(b.PaletteMethod, 7);
  EXPECT_EQ(b.DitherMethod, 1);
  EXPECT_FALSE(b.OnProgress);
  ASSERT_FALSE(stages.empty());
  EXPECT_EQ(stages.front(), "Copying...");
  ASSERT_EQ(b.Frames().Count(), 1);
  EXPECT_EQ(std::vector<uint8_t>(b.Frames()[0]->IndexBuffer(), b.Frames()[0]->IndexBuffer() + 200),
            std::vector<uint8_t>(a.Frames()[0]->IndexBuffer(), a.Frames()[0]->IndexBuffer() + 200));
  // Equals is true for b with itself and false against a, even though their indices match.
  EXPECT_TRUE(b.Equals(b));
  EXPECT_FALSE(b.Equals(a));
}

TEST(GIFPicture, SaveReportsProgress) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::FewColourPicture(8, 8));
  std::vector<std::pair<ProgressStage, std::string>> events;
  gif.OnProgress = [&](const void*, ProgressStage s, int, bool, const Rect&, const std::string& m) {
    events.emplace_back(s, m);
  };
  Save(gif);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front(), std::make_pair(ProgressStage::Starting, std::string("Saving...")));
  EXPECT_EQ(events.back(), std::make_pair(ProgressStage::Ending, std::string("Saving...")));
}

TEST(GIFLoad, RoundTripOfTheProgramSave) {
  TGIFPicture gif;
  ProgramOptions(gif);
  gif.Assign(test::FewColourPicture(33, 21));
  auto l = Load(Save(gif));
  ASSERT_EQ(l->gif->Frames().Count(), 1);
  TGIFSubImage* f = l->gif->Frames()[0];
  EXPECT_EQ(f->Width(), 33);
  EXPECT_EQ(std::vector<uint8_t>(f->IndexBuffer(), f->IndexBuffer() + 33 * 21),
            std::vector<uint8_t>(gif.Frames()[0]->IndexBuffer(), gif.Frames()[0]->IndexBuffer() + 33 * 21));
  EXPECT_TRUE(l->warnings.empty());
}

// A 68 KB file whose comment is cut into 1-byte sub-blocks: read from disk through a
// buffer, not with a system call for every byte.
TEST(GIFLoad, LoadFromFileReadsThroughABuffer) {
  if (vexlo::test::ReadSystemCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  Bytes file = Header("GIF89a", 1, 1, 0x00);
  file.insert(file.end(), {'!', 0xFE});
  // 34000 one-byte sub-blocks make 68000 bytes of comment, so fewer than 20 read calls means they
  // came through a buffer.
  for (int i = 0; i < 34000; ++i) file.insert(file.end(), {1, uint8_t('a' + i % 26)});
  file.push_back(0);
  const Bytes frame = OnePixelFrame();
  file.insert(file.end(), frame.begin(), frame.end());
  file.push_back(0x3B);
  test::TempDir dir;
  const std::string path = dir.File("comments.gif");
  test::WriteBytes(path, file);
  TGIFPicture gif;
  const int64_t before = vexlo::test::ReadSystemCalls();
  gif.LoadFromFile(path);
  const int64_t calls = vexlo::test::ReadSystemCalls() - before;
  ASSERT_EQ(gif.Frames().Count(), 1);
  EXPECT_EQ(gif.Frames()[0]->ExtensionBlocks().Count(), 1);
  EXPECT_LT(calls, 20);
}

TEST(GIFLoad, SignatureRules) {
  Bytes lower = Header("gif89a", 1, 1, 0);
  const Bytes frame = OnePixelFrame();
  lower.insert(lower.end(), frame.begin(), frame.end());
  lower.push_back(0x3B);
  // A lower-case signature and an unknown version are both accepted.
  EXPECT_EQ(Load(lower)->gif->Frames().Count(), 1);

  Bytes odd = lower;
  std::memcpy(odd.data(), "GIFxyz", 6);
  EXPECT_EQ(Load(odd)->gif->Frames().Count(), 1);

  // Up to four stray bytes before the signature are skipped, and five are refused.
  Bytes four = {1, 2, 3, 4};
  four.insert(four.end(), lower.begin(), lower.end());
  EXPECT_EQ(Load(four)->gif->Frames().Count(), 1);
  Bytes five = {1, 2, 3, 4, 5};
  five.insert(five.end(), lower.begin(), lower.end());
  EXPECT_EQ(ErrorOf(five), "Invalid GIF signature");
}

TEST(GIFLoad, TrailerAndUnknownBlocks) {
  Bytes noTrailer = Header("GIF87a", 1, 1, 0);
  const Bytes frame = OnePixelFrame();
  noTrailer.insert(noTrailer.end(), frame.begin(), frame.end());
  // A file that ends right after the frame loads with no trailer and no warning.
  auto l = Load(noTrailer);
  EXPECT_EQ(l->gif->Frames().Count(), 1);
  EXPECT_TRUE(l->warnings.empty());

  Bytes junk = noTrailer;
  // 0x00 where a block type belongs and 0x2A where the trailer belongs each give a warning, and
  // the frame is kept.
  junk.insert(junk.end(), {0x00, 0x2A});
  l = Load(junk);
  EXPECT_EQ(l->gif->Frames().Count(), 1);
  EXPECT_EQ(l->warnings, (std::vector<std::string>{"Unknown GIF block type", "Invalid Image trailer"}));
}

TEST(GIFLoad, DamagedFileRestoresThePosition) {
  Bytes data = {9, 9, 9};
  const Bytes h = Header("GIF87a", 4, 4, 0x80);  // a global table of 2 entries that is missing
  data.insert(data.end(), h.begin(), h.end());
  MemoryStream ms(data);
  ms.SetPosition(3);
  TGIFPicture gif;
  EXPECT_THROW(gif.LoadFromStream(ms), GIFException);
  // The failed load puts the stream back at 3, where it started.
  EXPECT_EQ(ms.Position(), 3);
}

TEST(GIFLoad, ZeroSizedFrameTakesTheScreenSize) {
  Bytes data = Header("GIF87a", 2, 1, 0);
  // The descriptor's width and height are 0, so the frame takes the 2 x 1 screen size with a
  // warning.
  data.insert(data.end(), {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 255, 255, 255, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B});
  auto l = Load(data);
  ASSERT_EQ(l->gif->Frames().Count(), 1);
  EXPECT_EQ(l->gif->Frames()[0]->Width(), 2);
  EXPECT_EQ(l->warnings, (std::vector<std::string>{"Image exceeds Logical Screen size"}));
}

TEST(GIFFormat, VersionAndPackedBytes) {
  TGIFPicture gif;
  gif.PaletteMethod = 0;
  gif.Assign(test::MakeBitmap(2, 2, [](int x, int y) { return uint32_t(x * 100 + y); }));
  // Index 4 is the version digit, and an unsorted table needs only GIF87a.
  EXPECT_EQ(Save(gif)[4], '7');
  gif.Frames()[0]->LocalTable().SetSorted(true);
  const Bytes sorted = Save(gif);
  // The sort flag makes the save GIF89a. Byte 22 is the descriptor's packed byte, after the
  // 13-byte header and 9 descriptor bytes.
  EXPECT_EQ(std::string(sorted.begin(), sorted.begin() + 6), "GIF89a");
  EXPECT_EQ(sorted[13 + 9], 0x80 | 0x20 | 1);  // 4 entries: size field 1

  // A 16-entry global table and a 256-entry local table.
  TGIFPicture two;
  ProgramOptions(two);
  two.Assign(test::PhotoLikePicture(16, 16));
  for (int i = 0; i < 16; ++i) two.GlobalTable().AddColorChecked(MakeColor(uint8_t(i), 0, 0));
  const Bytes data = Save(two);
  // 0xF3 means a global table is present, colour resolution is 7 and the size field is 3, so
  // 2^(3+1) = 16 entries. The descriptor therefore follows 48 table bytes.
  EXPECT_EQ(data[10], 0xF3);
  EXPECT_EQ(data[13 + 48], 0x2C);
}

TEST(GIFFormat, ThreeColourLocalTableIsWrittenWithFourEntries) {
  TGIFPicture gif;
  gif.PaletteMethod = 0;
  gif.Assign(test::MakeBitmap(3, 1, [](int x, int) { return uint32_t(0x10 + x); }));
  const Bytes data = Save(gif);
  // Three colours are written with size field 1, which is 4 entries. The fourth entry is
  // zero-padded at bytes 32 to 34, and the code size byte follows at 35.
  EXPECT_EQ(data[13 + 9], 0x81);
  EXPECT_EQ(Bytes(data.begin() + 23 + 9, data.begin() + 23 + 12), (Bytes{0, 0, 0}));
  EXPECT_EQ(data[23 + 12], 2);  // minimum code size
}

TEST(GIFFormat, InterlaceKeptOnlyWithoutLocalTable) {
  // Global table of 2, an interlaced frame without a local table.
  Bytes data = Header("GIF87a", 1, 3, 0x80);
  data.insert(data.end(), {0, 0, 0, 255, 255, 255});
  data.insert(data.end(), {0x2C, 0, 0, 0, 0, 1, 0, 3, 0, 0x40});
  const uint8_t pixels[3] = {0, 1, 1};
  MemoryStream enc;
  MakeGIFEncoder(0)->EncodeFrameData(enc, 1, 1, 3, true, pixels, 2);
  data.insert(data.end(), enc.Data().begin(), enc.Data().end());
  data.push_back(0x3B);
  auto l = Load(data);
  TGIFSubImage* f = l->gif->Frames()[0];
  EXPECT_TRUE(f->Interlaced());
  EXPECT_EQ(std::vector<uint8_t>(f->IndexBuffer(), f->IndexBuffer() + 3), std::vector<uint8_t>(pixels, pixels + 3));
  // Without a local table, the interlaced frame saves back to exactly the same bytes.
  EXPECT_EQ(Save(*l->gif), data);
  f->LocalTable().AddColorChecked(0);
  f->LocalTable().AddColorChecked(0xFFFFFF);
  const Bytes resaved = Save(*l->gif);
  // Offset 28 is the descriptor's packed byte, after 13 header bytes and 6 table bytes. Once a
  // local table is added, 0x80 shows the table with the interlace bit 0x40 cleared.
  EXPECT_EQ(resaved[13 + 6 + 9], 0x80);
}

}  // namespace
}  // namespace vexlo
