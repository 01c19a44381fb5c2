/*
 * Tests how GIF extension blocks are loaded, kept with their frame and written back. Byte strings
 * are built from a fixed header, a one-pixel frame and extension bytes. Load turns a GIF error
 * into text and records warnings instead of throwing, and Save writes the picture back to bytes
 * for comparison. The cases cover byte-exact round trips, the loop and graphic control classes,
 * comment splitting, error texts, unknown application blocks, the class registry and the time
 * taken to free many comments.
 */
#include "formats/gif/gif_extensions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/stream.h"
#include "support/sanitizer_build.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }

// A 1 x 1 screen whose packed byte 0x80 declares a global table of 2 entries (size field 0):
// black, then white.
const Bytes kHeader = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
// An image descriptor at 0, 0 of 1 x 1 with no local table, followed by its code size and one data
// sub-block.
const Bytes kFrame = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00};
// Identifier length 11, then a 3-byte sub-block holding a loop count of 0, then the terminator: 19
// bytes in all.
const Bytes kLoop = Cat({{'!', 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 0, 0, 0}});

// Kept behind a unique_ptr so that the warnings vector stays at the address the OnGIFWarning
// lambda captured after Load returns it.
struct Result {
  std::unique_ptr<TGIFPicture> gif = std::make_unique<TGIFPicture>();
  std::vector<std::string> warnings;
  std::string error;
};

// A GIF error ends the load with its text in error, and the picture keeps whatever loaded before
// it. Any other exception escapes.
std::unique_ptr<Result> Load(const Bytes& data) {
  auto r = std::make_unique<Result>();
  r->gif->OnGIFWarning = [w = &r->warnings](const void*, int, const std::string& m) { w->push_back(m); };
  MemoryStream ms(data);
  try {
    r->gif->LoadFromStream(ms);
  } catch (const GIFException& e) {
    r->error = e.what();
  }
  return r;
}

Bytes Save(TGIFPicture& gif) {
  MemoryStream ms;
  gif.SaveToStream(ms);
  return ms.Data();
}

// Files whose extensions are written back byte for byte.
TEST(GIFExtensions, RoundTripsUnchanged) {
  struct Case {
    const char* name;
    Bytes ext;
  };
  const Case cases[] = {
      {"loop", kLoop},
      {"animexts", Cat({{'!', 0xFF, 11}, Text("ANIMEXTS1.0"), {3, 1, 5, 0, 0}})},
      {"loop with buffer", Cat({{'!', 0xFF, 11}, Text("NETSCAPE2.0"), {3, 1, 2, 0, 5, 2, 0, 1, 0, 0, 0}})},
      {"unknown app", Cat({{'!', 0xFF, 11}, Text("XMP DataXMP"), {2, 'a', 'b', 1, 'c', 0}})},
      {"comment", Cat({{'!', 0xFE, 5}, Text("hello"), {0}})},
      {"graphic control", {'!', 0xF9, 4, 0x09, 10, 0, 1, 0}},
      {"plain text", Cat({{'!', 0x01, 12, 0, 0, 0, 0, 8, 0, 8, 0, 4, 4, 1, 0, 2}, Text("hi"), {0}})},
  };
  for (const auto& c : cases) {
    const Bytes file = Cat({kHeader, c.ext, kFrame, {0x3B}});
    auto r = Load(file);
    ASSERT_EQ(r->error, "") << c.name;
    ASSERT_EQ(r->gif->Frames().Count(), 1) << c.name;
    EXPECT_EQ(r->gif->Frames()[0]->ExtensionBlocks().Count(), 1) << c.name;
    EXPECT_EQ(Save(*r->gif), file) << c.name;
  }
}

TEST(GIFExtensions, LoopClasses) {
  // The loop count is little-endian, so bytes 7 and 1 give 7 + 1 * 256 = 263. The ANIMEXTS
  // identifier still yields the loop class.
  auto r = Load(Cat({kHeader, Cat({{'!', 0xFF, 11}, Text("ANIMEXTS1.0"), {3, 1, 7, 1, 0}}), kFrame}));
  auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(r->gif->Frames()[0]->ExtensionBlocks().Item(0));
  ASSERT_NE(loop, nullptr);
  EXPECT_EQ(loop->LoopCount, 263);
  EXPECT_EQ(std::string(loop->AppIdentifier.begin(), loop->AppIdentifier.end()), "ANIMEXTS1.0");

  TGIFSubImage frame(nullptr);
  // A freshly made loop block writes the NETSCAPE2.0 form with count 0, which is the same bytes as
  // kLoop.
  TGIFAppExtNSLoop fresh(&frame);
  MemoryStream ms;
  fresh.SaveToStream(ms);
  EXPECT_EQ(ms.Data(), kLoop);
  EXPECT_EQ(ms.Size(), 19);
}

TEST(GIFExtensions, GraphicControlIsAlwaysSixBytes) {
  // The length byte says 5, yet the load succeeds and the frame after it is found. Packed byte
  // 0x01 sets transparency, with index 1.
  auto r = Load(Cat({kHeader, {'!', 0xF9, 5, 0x01, 0, 0, 1, 0}, kFrame}));
  ASSERT_EQ(r->error, "");
  TGIFSubImage* f = r->gif->Frames()[0];
  ASSERT_NE(f->ControlExtension(), nullptr);
  EXPECT_TRUE(f->FrameTransparent());
  EXPECT_EQ(f->ControlExtension()->TransparentIndex(), 1);
}

TEST(GIFExtensions, CommentBeforeTrailerBecomesAnExtraFrame) {
  // The comment after the last frame is kept on a second frame without image data, so the save
  // reproduces the file.
  const Bytes file = Cat({kHeader, kFrame, {'!', 0xFE, 2, 'h', 'i', 0}, {0x3B}});
  auto r = Load(file);
  ASSERT_EQ(r->gif->Frames().Count(), 2);
  EXPECT_FALSE(r->gif->Frames()[1]->HasFrameData());
  EXPECT_EQ(Save(*r->gif), file);
}

TEST(GIFExtensions, LongCommentComesBackAsTwoLines) {
  TGIFSubImage frame(nullptr);
  TGIFCommentExtension c(&frame);
  c.CommentLines = {std::string(300, 'c')};
  MemoryStream ms;
  c.SaveToStream(ms);
  // The 300 bytes are split into sub-blocks of at most 255. The first length byte follows the
  // introducer and label, and the second lies 255 bytes later and holds 45.
  EXPECT_EQ(ms.Data()[2], 255);
  EXPECT_EQ(ms.Data()[3 + 255], 45);
  ms.SetPosition(0);
  TGIFCommentExtension back(&frame);
  back.LoadFromStream(ms);
  ASSERT_EQ(back.CommentLines.size(), 2u);
  EXPECT_EQ(back.CommentLines[1].size(), 45u);
}

TEST(GIFExtensions, Errors) {
  struct Case {
    const char* name;
    Bytes ext;
    const char* error;
  };
  // Each extension is cut off by the end of the data, so truncated ones end in a premature end of
  // data. The others are refused first, by label, block size or sub-block length.
  const Case cases[] = {
      {"unknown label", {'!', 0x02, 0}, "Unknown extension type"},
      {"small app block", Cat({{'!', 0xFF, 9}, Text("NETSCAPE2"), {0}}), "Unsupported Application Extension block size"},
      {"short loop sub-block", Cat({{'!', 0xFF, 11}, Text("NETSCAPE2.0"), {2, 1, 0, 0}}), "Invalid GIF data"},
      {"short comment", {'!', 0xFE, 9, 'a'}, "Premature end of data"},
      {"short text block", {'!', 0x01, 12, 0, 0}, "Premature end of data"},
  };
  for (const auto& c : cases) {
    auto r = Load(Cat({kHeader, c.ext}));
    EXPECT_EQ(r->error, c.error) << c.name;
  }
}

TEST(GIFExtensions, AppBlockOfTwelveBytesIsKeptAsUnknown) {
  // An application block of 12 bytes is not refused like the 9-byte one in Errors. It is kept as
  // an unknown block with its one data sub-block, and the frame still loads.
  const Bytes ext = Cat({{'!', 0xFF, 12}, Text("SOMEAPP1.0XY"), {1, 'z', 0}});
  auto r = Load(Cat({kHeader, ext, kFrame, {0x3B}}));
  ASSERT_EQ(r->error, "");
  ASSERT_EQ(r->gif->Frames().Count(), 1);
  auto* app = dynamic_cast<TGIFUnknownAppExtension*>(r->gif->Frames()[0]->ExtensionBlocks().Item(0));
  ASSERT_NE(app, nullptr);
  ASSERT_EQ(app->DataBlocks.size(), 1u);
  EXPECT_EQ(app->DataBlocks[0].BlockBytes, Bytes{'z'});
  EXPECT_TRUE(r->gif->Frames()[0]->HasFrameData());
}

TEST(GIFExtensions, InvalidIntroducerWarns) {
  // An empty comment is followed by 0x77 where a block introducer belongs. The load warns and goes
  // on to the frame.
  auto r = Load(Cat({kHeader, {'!', 0xFE, 0, 0x77}, kFrame}));
  EXPECT_EQ(r->error, "");
  ASSERT_FALSE(r->warnings.empty());
  EXPECT_EQ(r->warnings[0], "Invalid extension introducer");
}

TEST(GIFExtensions, TransparentIndexOutsideTheTable) {
  TGIFPicture gif;
  std::vector<std::string> warnings;
  gif.OnGIFWarning = [&](const void*, int, const std::string& m) { warnings.push_back(m); };
  auto frame = std::make_unique<TGIFSubImage>(&gif);
  for (int i = 0; i < 16; ++i) frame->LocalTable().AddColorChecked(MakeColor(uint8_t(i), 0, 0));
  TGIFGraphicControlExtension gc(frame.get());
  // Index 20 lies outside the 16-entry local table, so the index stays 0 and a warning is raised.
  gc.SetTransparentIndex(20);
  EXPECT_EQ(gc.TransparentIndex(), 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"Invalid color index"});
  gc.SetDisposal(2);
  EXPECT_EQ(gc.Disposal(), 2);
  // Disposal sits in bits 2 to 4 of the packed byte, so 2 << 2 = 0x08.
  EXPECT_EQ(gc.ControlBlock().Packed, 0x08);
}

TEST(GIFExtensions, RegistryLaterEntryWins) {
  static const ExtensionClass custom{
      "Custom", 0xFF,
      [](TGIFSubImage* f) -> std::unique_ptr<TGIFExtension> { return std::make_unique<TGIFUnknownAppExtension>(f); },
      UnknownAppExtensionClass().Refine};
  AppIdentifierBytes id{};
  std::memcpy(id.data(), "TESTAPP01.0", 11);
  RegisterAppExtension(id, &custom);
  // The stream starts at the label, after the introducer. The lookup reads the identifier and
  // leaves the position where it was.
  MemoryStream ms(Cat({{0xFF, 11}, Text("TESTAPP01.0"), {1, 0, 0}}));
  EXPECT_EQ(FindExtensionClass(ms), &custom);
  EXPECT_EQ(ms.Position(), 0);
}

// CPU time of the calling thread in seconds (machine load does not count).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// A frame with 100,000 comment blocks in front of it is freed in time linear in their
// count: about 5 ms of processor time (30 ms under the sanitizers). Deleting them one by one
// from the front of the list takes seconds.
TEST(GIFExtensions, ManyCommentsAreFreedInLinearTime) {
  constexpr int kComments = 100000;
  Bytes data = kHeader;
  for (int i = 0; i < kComments; ++i) data.insert(data.end(), {'!', 0xFE, 1, uint8_t('a' + i % 26), 0});
  data.insert(data.end(), kFrame.begin(), kFrame.end());
  data.push_back(0x3B);
  auto r = Load(data);
  ASSERT_EQ(r->error, "");
  ASSERT_EQ(r->gif->Frames().Count(), 1);
  ASSERT_EQ(r->gif->Frames()[0]->ExtensionBlocks().Count(), kComments);
  const double start = ThreadSeconds();
  r->gif->ClearImage();
  // Only ClearImage is timed, in thread CPU time, against a limit that ForBuild picks per build.
  const double seconds = ThreadSeconds() - start;
  EXPECT_EQ(r->gif->Frames().Count(), 0);
  EXPECT_LT(seconds, test::ForBuild(0.25, 0.5));
}

}  // namespace
}  // namespace vexlo
