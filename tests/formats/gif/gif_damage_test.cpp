// Damaged GIF files: every truncation of a small animation and hand-made
// faults. Each loads (perhaps partly) or fails with a GIF error, never a
// crash, a hang or an unbounded allocation.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "formats/loaders/bitmap32.h"
#include "formats/loaders/picture_loaders.h"
#include "platform/pixel_cap.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/resident_meter.h"
#include "support/sanitizer_build.h"
#include "support/temp_dir.h"
#include "test_util.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// "" when the data loads, else the GIF error text.
std::string LoadResult(const Bytes& data) {
  TGIFPicture gif;
  MemoryStream ms(data);
  try {
    gif.LoadFromStream(ms);
    // Whatever loaded can be rendered and written again.
    for (int i = 0; i < gif.Frames().Count(); ++i) gif.Frames()[i]->RenderedFrameBitmap();
    if (gif.Frames().Count() > 0) {
      MemoryStream out;
      try {
        gif.SaveToStream(out);
      } catch (const GIFException&) {
      }
    }
  } catch (const GIFException& e) {
    return e.what();
  }
  return "";
}

TEST(GIFDamage, EveryTruncationOfAnAnimation) {
  const Bytes file = test::ReadFixture("gif/ffmpeg_small.gif");
  ASSERT_GT(file.size(), 100u);
  for (size_t n = 0; n < file.size(); ++n) LoadResult(Bytes(file.begin(), file.begin() + static_cast<long>(n)));
  EXPECT_EQ(LoadResult(file), "");
}

TEST(GIFDamage, FlippedBytesOfAnAnimation) {
  const Bytes file = test::ReadFixture("gif/ffmpeg_small.gif");
  uint32_t seed = 12345;
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = file;
    for (int k = 0; k < 4; ++k) {
      seed = seed * 1664525u + 1013904223u;
      damaged[(seed >> 8) % damaged.size()] ^= static_cast<uint8_t>(1u << (seed % 8));
    }
    LoadResult(damaged);  // any GIF error is fine; others fail the test by escaping
  }
}

Bytes Header(int w, int h, uint8_t packed) {
  Bytes b = {'G', 'I', 'F', '8', '9', 'a', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), packed, 0, 0};
  if (packed & 0x80) b.resize(b.size() + 3 * (2 << (packed & 7)), 0x40);
  return b;
}

Bytes Descriptor(int w, int h, uint8_t packed = 0) {
  return {0x2C, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), packed};
}

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(GIFDamage, HandMadeFaults) {
  struct Case {
    const char* name;
    Bytes data;
    const char* result;
  };
  const Case cases[] = {
      {"lzw_cycle", Cat({Header(8, 1, 0x81), Descriptor(8, 1), {0x02, 0x02, 0xC4, 0x7F, 0x00, 0x3B}}),
       "Circular decoder table entry"},
      {"code_size_12", Cat({Header(8, 1, 0x81), Descriptor(8, 1), {12, 1, 0, 0, 0x3B}}), "Invalid GIF data"},
      {"code_size_255", Cat({Header(8, 1, 0x81), Descriptor(8, 1), {255, 1, 0, 0, 0x3B}}), "Invalid GIF data"},
      {"huge_frame_no_data", Cat({Header(65535, 65535, 0x81), Descriptor(65535, 65535), {0x02, 0x00, 0x3B}}),
       "Invalid image dimensions"},
      {"junk_after_header", Cat({Header(4, 4, 0x81), {0x99, 0x98, 0x97}}), ""},
      {"stray_byte_before_image", Cat({Header(4, 4, 0x81), {'!', 0xFE, 0x00, 0x01, 0x2C}}), ""},
      {"length_past_end", Cat({Header(4, 4, 0x81), Descriptor(4, 4), {0x02, 0xFF, 0x44, 0x01}}), ""},
      {"no_end_code", Cat({Header(4, 1, 0x81), Descriptor(4, 1), {0x02, 0x01, 0x04, 0x00, 0x3B}}), ""},
      {"many_empty_frames", Cat({Header(4, 4, 0x81), Bytes(2000, 0), {0x3B}}), ""},
      {"only_signature", {'G', 'I', 'F', '8', '9', 'a'}, "Premature end of data"},
      {"empty", {}, "Premature end of data"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadResult(c.data), c.result) << c.name;
}

// Many large frames with little data: the picture's pixel budget stops them.
TEST(GIFDamage, FrameBudget) {
  Bytes data = Header(8192, 8192, 0x81);
  for (int i = 0; i < 20; ++i) {
    const Bytes d = Descriptor(8192, 8192);
    data.insert(data.end(), d.begin(), d.end());
    data.insert(data.end(), {0x02, 0x00});
  }
  data.push_back(0x3B);
  EXPECT_EQ(LoadResult(data), "Invalid image dimensions");
}

// A line "Key:   <n> kB" of /proc/self/status in bytes, -1 when missing.
int64_t StatusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
  }
  return -1;
}

// Three frames of 11585 x 11585 pixels (each just under the pixel cap) in a 56-byte
// file: the third would take the picture past its budget of twice the cap and is refused
// before its 134 MB are allocated. A child process measures its own peak resident memory.
TEST(GIFDamage, FrameBudgetIsCheckedBeforeAllocating) {
  constexpr int kSide = 11585;
  constexpr int64_t kFrameBytes = int64_t{kSide} * kSide;
  static_assert(kFrameBytes <= kMaxImagePixels && 3 * kFrameBytes > kMaxPicturePixels);
  Bytes data = Header(kSide, kSide, 0x00);
  for (int i = 0; i < 3; ++i) {
    const Bytes d = Descriptor(kSide, kSide);
    data.insert(data.end(), d.begin(), d.end());
    data.insert(data.end(), {0x02, 0x01, 0x04, 0x00});
  }
  data.push_back(0x3B);
  ASSERT_EQ(data.size(), 56u);
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Start the peak afresh at the current resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
    const int64_t before = StatusBytes("VmRSS:");
    const std::string result = LoadResult(data);
    const int64_t peak = StatusBytes("VmHWM:");
    if (result != "Invalid image dimensions") _exit(1);
    if (before < 0 || peak < 0) _exit(2);
    // Two frames must be held; a third would add another 134 MB.
    _exit(peak - before < 2 * kFrameBytes + kFrameBytes / 2 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
  const int code = WEXITSTATUS(status);
  if (code == 2) GTEST_SKIP() << "no resident memory figures in /proc/self/status";
  EXPECT_NE(code, 1) << "the load did not end with \"Invalid image dimensions\"";
  EXPECT_NE(code, 3) << "the refused frame was allocated first";
}

// A frame just under the pixel cap whose 4 bytes of data set nothing: loading it leaves the
// frame's indices as untouched zero pages instead of clearing 134 MB (fuzzing found such files
// costing 0.5-0.9 s each). Rendering it would still touch every pixel.
TEST(GIFDamage, AFrameTheDataDoNotReachCostsLittleToLoad) {
  constexpr int kSide = 11585;
  Bytes data = Header(kSide, kSide, 0x00);
  const Bytes d = Descriptor(kSide, kSide);
  data.insert(data.end(), d.begin(), d.end());
  data.insert(data.end(), {0x02, 0x01, 0x04, 0x00, 0x3B});
  TGIFPicture gif;
  const test::ResidentMeasure m = test::MeasureResident([&] {
    MemoryStream ms(data);
    gif.LoadFromStream(ms);
  });
  ASSERT_EQ(gif.Frames().Count(), 1);
  EXPECT_EQ(gif.Frames()[0]->Width(), kSide);
  // Under AddressSanitizer the block's shadow, an eighth of its size, is written on its
  // allocation and its release.
  EXPECT_LT(m.peak, 16 * test::kMiB + (test::kAddressSanitized ? int64_t{kSide} * kSide / 8 : 0));
  // Clearing the frame took 2 s in release; the load, under 1 ms. Under AddressSanitizer,
  // writing the shadow takes 0.05-0.35 s, more on a busy machine, so there the peak guards.
  if (!test::kAddressSanitized) {
    EXPECT_LT(m.cpu, std::chrono::milliseconds(200));
  }
}

// A GIF of 43 bytes: a 16 x 16 screen of colours grey (0) and black (1), a graphic control
// block without transparency and one frame whose data hold a single pixel of colour 1.
Bytes OnePixelFrame(int left, int top, int width, int height, bool interlaced) {
  Bytes gif = Header(16, 16, 0x80);
  const uint8_t colours[] = {0x80, 0x80, 0x80, 0, 0, 0};
  std::copy(std::begin(colours), std::end(colours), gif.end() - 6);
  const Bytes rest = {0x21, 0xF9, 0x04, 0, 0, 0, 0, 0,  // graphic control
                      0x2C, uint8_t(left), uint8_t(left >> 8), uint8_t(top), uint8_t(top >> 8), uint8_t(width),
                      uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8), uint8_t(interlaced ? 0x40 : 0),
                      0x02, 0x02, 0x4C, 0x01, 0x00,  // clear, 1, end in 3-bit codes
                      0x3B};
  gif.insert(gif.end(), rest.begin(), rest.end());
  return gif;
}

// Frames far larger than their 16 x 16 screen, opened as the tools open them: what is made for
// the picture follows the screen, not the frame (a rendering of the whole frame costs 256 MiB
// and a second or two). The picture shows the data pixel where it lands, the frame's colour 0
// where the data do not reach, and the tools' white where no frame lies.
TEST(GIFDamage, FramesFarLargerThanTheirScreenCostWhatTheScreenShows) {
  constexpr Color32 kWhite = 0xFFFFFFFFu, kGrey = 0xFF808080u, kBlack = 0xFF000000u;
  const struct {
    const char* name;
    int left, top, width, height;
    bool interlaced;
  } cases[] = {
      {"wide_at_0_0", 0, 0, 65535, 2048, false},
      {"wide_at_100_100", 100, 100, 65535, 2048, false},
      {"wide_interlaced", 0, 0, 65535, 2048, true},
      {"wide_at_9_5", 9, 5, 65535, 2048, false},
      {"tall_interlaced_at_3_0", 3, 0, 2048, 65535, true},
  };
  const test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(std::string(c.name) + ".gif");
    const Bytes file = OnePixelFrame(c.left, c.top, c.width, c.height, c.interlaced);
    ASSERT_EQ(file.size(), 43u);
    test::WriteBytes(path, file);
    TBitmap32 picture;
    const test::ResidentMeasure m = test::MeasureResident([&] { LoadPictureFile(picture, path); });
    // Release: under 1 MiB and 15 ms. ASan: 16-19 MiB (the shadow of the frame's index buffer)
    // and 0.1 s, up to 0.4 s on a busy machine, so there the peak guards.
    EXPECT_LT(m.peak, 32 * test::kMiB);
    if (!test::kAddressSanitized) {
      EXPECT_LT(m.cpu, std::chrono::milliseconds(500));
    }
    ASSERT_EQ(picture.Width(), 16);
    ASSERT_EQ(picture.Height(), 16);
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const bool inFrame = x >= c.left && y >= c.top;
        const Color32 want = x == c.left && y == c.top ? kBlack : inFrame ? kGrey : kWhite;
        if (picture.Pixel(x, y) != want && wrong++ == 0)
          ADD_FAILURE() << "first wrong pixel at " << x << ", " << y << ": " << std::hex << picture.Pixel(x, y);
      }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace vexlo
