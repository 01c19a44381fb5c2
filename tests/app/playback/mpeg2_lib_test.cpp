/*
 * Tests TQuillon, the binding to libquillon.so that loads the library from a directory and then
 * opens, decodes and seeks videos through it. Most tests use a library that decodes files starting
 * "STUB width height frames" and draws the frame number and pixel coordinates into each pixel.
 * Others load the real library from VEXLO_BIN_DIR and decode an MPEG-2 program stream. The first
 * live binding uses the library in place. A binding made while another is alive works from its own
 * copy in TMPDIR, which is deleted with it, so two bindings decode independently. The Binding
 * fixture points TMPDIR at a temporary folder so that tests can count leftover copies.
 */
#include "app/playback/mpeg2_lib.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/fixture_path.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Library folders: the first exports everything, the second lacks the WriteDataToFile export, as
// MissingLastExportFailsConstruction expects.
const std::string kStubFull = std::string(VEXLO_STUB_DIR) + "/stub_full";
const std::string kStubMissingLast = std::string(VEXLO_STUB_DIR) + "/stub_missing_last";

// Points TMPDIR at a private folder for the private copies, and restores it.
class Binding : public ::testing::Test {
 protected:
  // The old value is kept in an optional so that TearDown can tell "was unset" from "was set to
  // empty" and restore exactly one of them.
  void SetUp() override {
    const char* old = getenv("TMPDIR");
    if (old) oldTmp_ = old;
    setenv("TMPDIR", tmp_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (oldTmp_) setenv("TMPDIR", oldTmp_->c_str(), 1);
    else unsetenv("TMPDIR");
  }
  // rfind with position 0 is a starts-with test; counting "qui" files in tmp_ shows whether any
  // private copy was left behind.
  int CopiesLeft() const {
    int n = 0;
    for (const auto& e : fs::directory_iterator(tmp_.Path()))
      if (e.path().filename().string().rfind("qui", 0) == 0) ++n;
    return n;
  }
  // Pixel (x, y) from the top of a stub RGB frame, as B, G, R.
  static const uint8_t* Pixel(const uint8_t* frame, int width, int height, int x, int y) {
    // Stub RGB frames are bottom-up: row y from the top is stored row height-1-y.
    return frame + (static_cast<size_t>(height - 1 - y) * width + x) * 3;
  }

  // Copies go to tmp_ and input files to videos_, so CopiesLeft counts only copies.
  TempDir tmp_;
  TempDir videos_;
  std::optional<std::string> oldTmp_;
};

// Before any Open the binding reports length 0 and no frame. As the only binding it has no private
// copy.
TEST_F(Binding, OpensAndDecodesThroughTheStub) {
  TQuillon q(kStubFull);
  EXPECT_EQ(TQuillon::InstanceCount(), 1);
  EXPECT_TRUE(q.TempCopy().empty());
  EXPECT_EQ(q.PixelFormat(), kPixelFormatRgb24);
  EXPECT_EQ(q.Length(), 0);
  EXPECT_EQ(q.GetFrame(), nullptr);

  // The header "STUB 32 16 3\n" is 13 bytes, so the content is 1013 bytes. The test expects a
  // 32x16 picture, three frames, and an end position of 1013 / 3 * 3 = 1011.
  const std::string content = "STUB 32 16 3\n" + std::string(1000, '.');
  q.Open(videos_.Write("a.vob", content), 0, -1);
  EXPECT_EQ(q.Width(), 32);
  EXPECT_EQ(q.Height(), 16);
  EXPECT_DOUBLE_EQ(q.FrameRate(), 29.97);
  EXPECT_EQ(q.Length(), static_cast<int64_t>(content.size()));
  for (int n = 0; n < 3; ++n) {
    const uint8_t* frame = q.GetFrame();
    ASSERT_NE(frame, nullptr);
    const uint8_t* p = Pixel(frame, 32, 16, 5, 7);
    // In stub RGB frames the B, G and R bytes of pixel (5, 7) read as the frame number, x and y.
    EXPECT_EQ(p[0], n);
    EXPECT_EQ(p[1], 5);
    EXPECT_EQ(p[2], 7);
  }
  EXPECT_EQ(q.GetFrame(), nullptr);
  EXPECT_EQ(q.GetPosition(), static_cast<int64_t>(content.size() / 3 * 3));
  q.Seek(0);
  EXPECT_EQ(q.GetPosition(), 0);
  EXPECT_NE(q.GetFrame(), nullptr);

  q.SetPixelFormat(kPixelFormatLuma);
  EXPECT_EQ(q.PixelFormat(), kPixelFormatLuma);
  const uint8_t* luma = q.GetFrame();
  ASSERT_NE(luma, nullptr);
  // Seek(0) and one GetFrame consume frame 0, so this luma frame is frame 1; the expected value at
  // index 2 * 32 + 3 is 2 + 3 + 1.
  EXPECT_EQ(luma[2 * 32 + 3], 2 + 3 + 1);

  q.SetRGBScale(true);
  EXPECT_TRUE(q.RGBScale());
  // RTLD_NOLOAD returns a handle only for a library already loaded, so this reaches the instance
  // the binding loaded without loading another. The dlclose balances the reference this dlopen
  // added.
  void* self = dlopen((kStubFull + "/libquillon.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(self, nullptr);
  auto flag = reinterpret_cast<int32_t (*)()>(dlsym(self, "StubRGBScaleFlag"));
  ASSERT_NE(flag, nullptr);
  // The stub records the flag it was last given: true arrives as -1 and false as 0.
  EXPECT_EQ(flag(), -1);
  q.SetRGBScale(false);
  EXPECT_EQ(flag(), 0);
  dlclose(self);
}

// A failed Open must throw EMPEG2Error and leave the binding with no video: length 0, no frame and
// position 0.
TEST_F(Binding, OpenFailures) {
  TQuillon q(kStubFull);
  const std::string missing = videos_.File("no such.vob");
  try {
    q.Open(missing, 0, -1);
    FAIL() << "no error";
  } catch (const EMPEG2Error& e) {
    EXPECT_EQ(std::string(e.what()), "Unable to open video file: " + missing);
  }
  EXPECT_EQ(q.Length(), 0);
  EXPECT_EQ(q.GetFrame(), nullptr);
  EXPECT_EQ(q.GetPosition(), 0);

  // No picture in a freshly loaded library.
  const std::string text = videos_.Write("notes.txt", "not a video");
  EXPECT_THROW(
      {
        try {
          q.Open(text, 0, -1);
        } catch (const EMPEG2Error& e) {
          EXPECT_STREQ(e.what(), "Error decoding video");
          throw;
        }
      },
      EMPEG2Error);
  EXPECT_EQ(q.Length(), 0);

  // After a good video the library still reports its size; the open must fail all the same.
  q.Open(videos_.Write("good.vob", "STUB 8 8 2"), 0, -1);
  EXPECT_GT(q.Length(), 0);
  // Failing to open also drops the video opened before, even though the library still reports a
  // size.
  EXPECT_THROW(q.Open(text, 0, -1), EMPEG2Error);
  EXPECT_EQ(q.Length(), 0);
  EXPECT_EQ(q.GetFrame(), nullptr);
}

// The second binding gets a file-sized copy named "qui…" in TMPDIR. Interleaved pulls must keep
// the two 16x8 and 24x12 videos apart: the first has four frames and the second two, so only the
// second ends after two pulls.
TEST_F(Binding, FurtherBindingsDecodeIndependentlyFromPrivateCopies) {
  auto first = std::make_unique<TQuillon>(kStubFull);
  std::string copy;
  {
    TQuillon second(kStubFull);
    EXPECT_EQ(TQuillon::InstanceCount(), 2);
    copy = second.TempCopy();
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(fs::path(copy).parent_path(), tmp_.Path());
    EXPECT_EQ(fs::path(copy).filename().string().substr(0, 3), "qui");
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), fs::file_size(kStubFull + "/libquillon.so"));

    first->Open(videos_.Write("a.vob", "STUB 16 8 4"), 0, -1);
    second.Open(videos_.Write("b.vob", "STUB 24 12 2"), 0, -1);
    EXPECT_EQ(first->Width(), 16);
    EXPECT_EQ(second.Width(), 24);
    // Interleaved pulls keep separate frame counters and sizes.
    for (int n = 0; n < 2; ++n) {
      const uint8_t* a = first->GetFrame();
      const uint8_t* b = second.GetFrame();
      ASSERT_TRUE(a && b);
      EXPECT_EQ(Pixel(a, 16, 8, 15, 0)[0], n);
      EXPECT_EQ(Pixel(a, 16, 8, 15, 0)[1], 15);
      EXPECT_EQ(Pixel(b, 24, 12, 23, 11)[1], 23);
      EXPECT_EQ(Pixel(b, 24, 12, 23, 11)[2], 11);
    }
    EXPECT_EQ(second.GetFrame(), nullptr);
    EXPECT_NE(first->GetFrame(), nullptr);
  }
  // Destroying the second binding deletes its copy and lowers the count; the first, bound in
  // place, leaves nothing behind.
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(TQuillon::InstanceCount(), 1);
  first.reset();
  EXPECT_EQ(TQuillon::InstanceCount(), 0);
  EXPECT_EQ(CopiesLeft(), 0);
}

// The ELoadLibraryError text must name libquillon.so, and a failed construction must not count as
// an instance.
TEST_F(Binding, MissingLibraryFailsWithTheLoaderText) {
  TempDir empty;
  try {
    TQuillon q(empty.Path().string());
    FAIL() << "loaded";
  } catch (const ELoadLibraryError& e) {
    EXPECT_NE(std::string(e.what()).find("libquillon.so"), std::string::npos) << e.what();
  }
  EXPECT_EQ(TQuillon::InstanceCount(), 0);

  // A further binding fails the same way and leaves no copy behind.
  TQuillon first(kStubFull);
  // This failure happens while another binding is alive, when a private copy would be made, so the
  // test also checks that no copy is left in TMPDIR.
  EXPECT_THROW(TQuillon(empty.Path().string()), ELoadLibraryError);
  EXPECT_EQ(TQuillon::InstanceCount(), 1);
  EXPECT_EQ(CopiesLeft(), 0);
}

// The loop runs once with no other binding alive and once with one, so both the in-place and the
// private-copy paths must fail on the missing export, restore the count and leave no copy.
TEST_F(Binding, MissingLastExportFailsConstruction) {
  for (int further = 0; further < 2; ++further) {
    std::unique_ptr<TQuillon> first;
    if (further) first = std::make_unique<TQuillon>(kStubFull);
    const int before = TQuillon::InstanceCount();
    try {
      TQuillon q(kStubMissingLast);
      FAIL() << "bound";
    } catch (const ELoadLibraryError& e) {
      EXPECT_NE(std::string(e.what()).find("WriteDataToFile"), std::string::npos) << e.what();
    }
    EXPECT_EQ(TQuillon::InstanceCount(), before);
    EXPECT_EQ(CopiesLeft(), 0);
  }
}

// The real library resets the binding's state on a failed Open just as the stub does.
TEST_F(Binding, BindsTheRealLibraryBesideThePrograms) {
  TQuillon q(VEXLO_BIN_DIR);
  const std::string missing = videos_.File("missing.vob");
  EXPECT_THROW(q.Open(missing, 0, -1), EMPEG2Error);
  EXPECT_EQ(q.Length(), 0);
  EXPECT_EQ(q.GetFrame(), nullptr);
}

// The real decoder on a DVD-like program stream made by ffmpeg (720 x 576, 25 fps, 30 frames).
const char* const kDvdVob = "mpeg2/dvd_pal.vob";
constexpr int kDvdWidth = 720, kDvdHeight = 576;
// One RGB24 frame: 720 * 576 * 3 = 1244160 bytes.
constexpr size_t kDvdFrameBytes = size_t{kDvdWidth} * kDvdHeight * 3;

// Positions must never go backwards while decoding. The loop stops the test at 1000 frames so that
// a decoder that never ends cannot hang it.
TEST_F(Binding, RealLibraryDecodesAVob) {
  const std::string vob = test::FixturePath(kDvdVob);
  TQuillon q(VEXLO_BIN_DIR);
  q.Open(vob, 0, -1);
  EXPECT_EQ(q.Width(), kDvdWidth);
  EXPECT_EQ(q.Height(), kDvdHeight);
  EXPECT_NEAR(q.FrameRate(), 25.0, 1e-9);
  EXPECT_EQ(q.Length(), static_cast<int64_t>(fs::file_size(vob)));
  int frames = 0;
  int64_t lastPosition = 0;
  uint64_t firstSum = 0;
  while (const uint8_t* f = q.GetFrame()) {
    if (frames == 0)
      for (size_t i = 0; i < kDvdFrameBytes; ++i) firstSum += f[i];
    const int64_t position = q.GetPosition();
    EXPECT_GE(position, lastPosition);
    lastPosition = position;
    ASSERT_LT(++frames, 1000);
  }
  // 30 pictures in the stream; the last reference picture is held back for display order.
  EXPECT_GE(frames, 25);
  EXPECT_LE(frames, 30);
  // ffmpeg's test pattern is colourful: the first picture is far from black.
  EXPECT_GT(firstSum / kDvdFrameBytes, 40u);
  q.Seek(0);
  EXPECT_NE(q.GetFrame(), nullptr);
}

// Both bindings decode the same file. In step, they must give equal pictures in different buffers.
// After the second reads three frames ahead, the first's next picture must equal the first of
// those, and seeking the second must not move the first.
TEST_F(Binding, RealLibraryCopiesDecodeTheSameFileIndependently) {
  const std::string vob = test::FixturePath(kDvdVob);
  auto first = std::make_unique<TQuillon>(VEXLO_BIN_DIR);
  std::string copy;
  {
    TQuillon second(VEXLO_BIN_DIR);
    copy = second.TempCopy();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));
    first->Open(vob, 0, -1);
    second.Open(vob, 0, -1);
    EXPECT_EQ(second.Width(), kDvdWidth);
    EXPECT_EQ(second.Height(), kDvdHeight);
    // In lockstep both give the same pictures.
    for (int n = 0; n < 6; ++n) {
      const uint8_t* a = first->GetFrame();
      const uint8_t* b = second.GetFrame();
      ASSERT_TRUE(a && b) << n;
      ASSERT_NE(a, b);
      EXPECT_EQ(std::memcmp(a, b, kDvdFrameBytes), 0) << "frame " << n;
    }
    EXPECT_EQ(first->GetPosition(), second.GetPosition());
    // The second runs three frames ahead: its pictures are the first's later ones.
    std::vector<std::vector<uint8_t>> ahead;
    for (int n = 0; n < 3; ++n) {
      const uint8_t* b = second.GetFrame();
      ASSERT_NE(b, nullptr);
      ahead.emplace_back(b, b + kDvdFrameBytes);
    }
    const uint8_t* b = second.GetFrame();
    const uint8_t* a = first->GetFrame();
    ASSERT_TRUE(a && b);
    EXPECT_NE(std::memcmp(a, b, kDvdFrameBytes), 0);
    EXPECT_EQ(std::memcmp(a, ahead[0].data(), kDvdFrameBytes), 0);
    // Rewinding one leaves the other where it was.
    const int64_t firstAt = first->GetPosition();
    second.Seek(0);
    EXPECT_NE(second.GetFrame(), nullptr);
    EXPECT_EQ(first->GetPosition(), firstAt);
    const uint8_t* again = first->GetFrame();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::memcmp(again, ahead[1].data(), kDvdFrameBytes), 0);
  }
  // After the second binding and its copy are gone, the first still decodes from the library
  // loaded in place.
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_NE(first->GetFrame(), nullptr);
  first.reset();
  EXPECT_EQ(TQuillon::InstanceCount(), 0);
  EXPECT_EQ(CopiesLeft(), 0);
}

}  // namespace
}  // namespace vexlo
