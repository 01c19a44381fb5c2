// The progress a GIF picture reports while saving, loading and converting a bitmap:
// the stages, senders and percentages (rounded as MulDiv rounds), and the final 0 when
// an exception ends the work.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_picture.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "test_util.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

// One recorded report. The defaulted == lets whole vectors be compared by EXPECT_EQ, and
// operator<< below prints them when they differ.
struct Event {
  const void* sender;
  ProgressStage stage;
  int percent;
  bool redraw;
  std::string message;
  bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
  return os << "{" << e.sender << ", stage " << static_cast<int>(e.stage) << ", " << e.percent << "%, redraw "
            << e.redraw << ", " << e.message << "}";
}

// Records every report; throws once from the report that `throw_at` selects.
struct Recorder {
  std::vector<Event> events;
  std::function<bool(const Event&)> throw_at;
  void Attach(TGIFPicture& gif) {
    gif.OnProgress = [this](const void* sender, ProgressStage stage, int percent, bool redraw, const Rect& rect,
                            const std::string& message) {
      // Every progress report in these tests must carry an empty rectangle; it is checked here and
      // not stored.
      EXPECT_TRUE(rect.IsEmpty());
      events.push_back({sender, stage, percent, redraw, message});
      if (throw_at && throw_at(events.back())) {
        // Clearing first means later reports are recorded without throwing again. One of these is
        // the Ending report that follows the error.
        throw_at = nullptr;
        throw std::runtime_error("stopped by the handler");
      }
    };
  }
};

// Short names for the three stages every sequence below is built from.
constexpr auto kStart = ProgressStage::Starting;
constexpr auto kRun = ProgressStage::Running;
constexpr auto kEnd = ProgressStage::Ending;

// A comment extension of exactly n bytes (n >= 3): "!", the label, sub-blocks, 0.
Bytes CommentOfSize(int n) {
  Bytes b = {'!', 0xFE};
  // The introducer, label and terminator take three bytes, leaving n - 3 for sub-blocks. Each
  // sub-block is one length byte plus up to 255 data bytes.
  int rest = n - 3;
  while (rest > 0) {
    int k = std::min(255, rest - 1);
    // Example with rest 257: k starts at 255, which would leave 257 - 256 = 1, so k becomes 254.
    // The next block then takes the remaining 2 as one length byte and one data byte.
    if (rest - (k + 1) == 1) --k;  // leave no single byte, which no sub-block can fill
    b.push_back(static_cast<uint8_t>(k));
    b.insert(b.end(), static_cast<size_t>(k), 'x');
    rest -= k + 1;
  }
  // The zero-length sub-block ends the extension.
  b.push_back(0);
  return b;
}

// A 1x1 frame (15 bytes) behind a comment, ending exactly at byte `end` of the file.
void AppendFrameEndingAt(Bytes& file, size_t end) {
  const Bytes image = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00};
  // The comment fills the gap from the file's current end to where the 15-byte frame must begin.
  // For the first frame of ThreeFrameFile that is 837 - 19 - 15 = 803 bytes.
  const Bytes comment = CommentOfSize(static_cast<int>(end - file.size() - image.size()));
  file.insert(file.end(), comment.begin(), comment.end());
  file.insert(file.end(), image.begin(), image.end());
  // The test fails here if the comment could not be made to the requested length.
  ASSERT_EQ(file.size(), end);
}

// Frames ending at bytes 837, 1661 and 2485 of a 2486-byte file: 33.67, 66.81 and 99.96
// percent, reported as 34, 67 and 100.
Bytes ThreeFrameFile() {
  // The 19-byte header that the three frames are appended after.
  Bytes file = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255};
  for (size_t end : {837u, 1661u, 2485u}) AppendFrameEndingAt(file, end);
  // The trailer makes the file 2486 bytes, so the last frame ends one byte short of the end: 2485
  // / 2486 is 99.96 %.
  file.push_back(0x3B);
  return file;
}

class GIFProgress : public ::testing::Test {
 protected:
  void SetUp() override { r.Attach(gif); }
  // Adding frames sends conversion reports of its own. They are cleared so that each test sees
  // only the reports of its own call.
  void AddThreeFrames() {
    for (int i = 0; i < 3; ++i) gif.AddFrame(test::FewColourPicture(6, 4));
    r.events.clear();
  }
  TGIFPicture gif;
  Recorder r;
};

TEST_F(GIFProgress, LoadingReportsRoundedPercentages) {
  const Bytes file = ThreeFrameFile();
  ASSERT_EQ(file.size(), 2486u);
  MemoryStream ms(file);
  gif.LoadFromStream(ms);
  ASSERT_EQ(gif.Frames().Count(), 3);
  const void* list = &gif.Frames();
  // Start and end come from the picture and the running reports from its frame list. Only the
  // ending asks for a redraw.
  const std::vector<Event> want = {{&gif, kStart, 0, false, "Loading..."},
                                   {list, kRun, 34, false, "Loading..."},
                                   {list, kRun, 67, false, "Loading..."},
                                   {list, kRun, 100, false, "Loading..."},
                                   {&gif, kEnd, 100, true, "Loading..."}};
  EXPECT_EQ(r.events, want);
}

TEST_F(GIFProgress, LoadingEndsAtZeroOnAnError) {
  Bytes file = ThreeFrameFile();
  file.resize(1000);  // inside the second frame's comment
  MemoryStream ms(file);
  EXPECT_THROW(gif.LoadFromStream(ms), GIFException);
  // Percentages are of the stream's size, now 1000, so the first frame's end at byte 837 reports
  // 84. The second frame never completes, and the ending falls back to 0.
  const std::vector<Event> want = {{&gif, kStart, 0, false, "Loading..."},
                                   {&gif.Frames(), kRun, 84, false, "Loading..."},  // 83.7
                                   {&gif, kEnd, 0, true, "Loading..."}};
  EXPECT_EQ(r.events, want);
}

// Three frames: 33.33, 66.67 and 100 percent.
TEST_F(GIFProgress, SavingReportsEachFrame) {
  AddThreeFrames();
  MemoryStream ms;
  gif.SaveToStream(ms);
  const void* list = &gif.Frames();
  const std::vector<Event> want = {{&gif, kStart, 0, false, "Saving..."},
                                   {list, kRun, 33, false, "Saving..."},
                                   {list, kRun, 67, false, "Saving..."},
                                   {list, kRun, 100, false, "Saving..."},
                                   {&gif, kEnd, 100, true, "Saving..."}};
  EXPECT_EQ(r.events, want);
}

// A stream that takes no more bytes once `full` is set.
class FillingStream : public MemoryStream {
 public:
  bool full = false;
  // Returning 0 is a short write; SaveToStream turns it into EWriteError.
  int64_t Write(const void* buffer, int64_t count) override { return full ? 0 : MemoryStream::Write(buffer, count); }
};

TEST_F(GIFProgress, SavingEndsAtZeroOnAnError) {
  AddThreeFrames();
  FillingStream ms;
  // The disk fills up once the first frame is written.
  gif.OnProgress = [&, inner = gif.OnProgress](const void* sender, ProgressStage stage, int percent, bool redraw,
                                               const Rect& rect, const std::string& message) {
    inner(sender, stage, percent, redraw, rect, message);
    if (stage == kRun) ms.full = true;
  };
  EXPECT_THROW(gif.SaveToStream(ms), EWriteError);
  const std::vector<Event> want = {{&gif, kStart, 0, false, "Saving..."},
                                   {&gif.Frames(), kRun, 33, false, "Saving..."},
                                   {&gif, kEnd, 0, true, "Saving..."}};
  EXPECT_EQ(r.events, want);
}

// 70 rows: reports before rows 0, 32 and 64, that is 0, 45.71 and 91.43 percent.
TEST_F(GIFProgress, ConvertingReportsEveryThirtyTwoRows) {
  // A 24-bit and an 8-bit bitmap must produce the same conversion reports.
  for (const bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "8-bit bitmap" : "24-bit bitmap");
    Bitmap bitmap = test::FewColourPicture(5, 70);
    if (indexed) bitmap.SetPixelFormat(PixelFormat::pf8bit);
    TGIFPicture picture;
    Recorder recorder;
    recorder.Attach(picture);
    picture.AddFrame(bitmap);
    ASSERT_EQ(picture.Frames().Count(), 1);
    // Conversion reports are sent by the frame itself, not by the picture or its list.
    const void* frame = picture.Frames()[0];
    std::vector<Event> converting;
    // Reports with other messages, sent while the frame is added, are left out.
    for (const Event& e : recorder.events)
      if (e.message == "Converting...") converting.push_back(e);
    // The rows: 0 / 70 = 0, 32 / 70 = 45.71 and 64 / 70 = 91.43, rounded to 0, 46 and 91. Unlike
    // loading and saving, the ending here sets no redraw flag.
    const std::vector<Event> want = {{frame, kStart, 0, false, "Converting..."},
                                     {frame, kRun, 0, false, "Converting..."},
                                     {frame, kRun, 46, false, "Converting..."},
                                     {frame, kRun, 91, false, "Converting..."},
                                     {frame, kEnd, 100, false, "Converting..."}};
    EXPECT_EQ(converting, want);
  }
}

TEST_F(GIFProgress, ConvertingEndsAtZeroOnAnError) {
  // This throws from the 46 % report, the one for row 32. Assign must still send Ending with 0,
  // and it must leave no frame behind.
  r.throw_at = [](const Event& e) { return e.stage == kRun && e.percent == 46; };
  EXPECT_THROW(gif.Assign(test::FewColourPicture(5, 70)), std::runtime_error);
  ASSERT_GE(r.events.size(), 2u);
  const Event& last = r.events.back();
  EXPECT_EQ(last.stage, kEnd);
  EXPECT_EQ(last.percent, 0);
  EXPECT_EQ(last.message, "Converting...");
  EXPECT_EQ(gif.Frames().Count(), 0);
}

}  // namespace
}  // namespace vexlo
