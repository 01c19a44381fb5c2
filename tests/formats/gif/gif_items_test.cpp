// The stream adaptors of the GIF unit and the items' own file operations.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "animation_builder.h"
#include "formats/gif/gif_exception.h"
#include "formats/gif/gif_extensions.h"
#include "formats/gif/gif_picture.h"
#include "formats/gif/gif_stream.h"
#include "formats/gif/sub_block_writer.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/file_io.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

// Passes only when the operation throws an Exception whose message is exactly "Invalid stream
// operation". If it returns normally, FAIL() records a failure and leaves the helper. An exception
// of another type is not caught here.
void ExpectInvalid(const std::function<void()>& operation) {
  try {
    operation();
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Invalid stream operation");
  }
}

// TGIFStream wraps target. Reading, writing, seeking and resizing each throw. The final size check
// shows that none of them reached the wrapped stream.
TEST(GIFStream, PlainStreamOperationsAreInvalid) {
  MemoryStream target;
  TGIFStream stream(target);
  uint8_t byte = 0;
  ExpectInvalid([&] { stream.Read(&byte, 1); });
  ExpectInvalid([&] { stream.Write(&byte, 1); });
  ExpectInvalid([&] { stream.Seek(0, SeekOrigin::Begin); });
  ExpectInvalid([&] { stream.SetSize(0); });
  EXPECT_EQ(target.Size(), 0);
}

TEST(GIFStream, ProgressGoesToTheHandlerWhenThereIsOne) {
  MemoryStream target;
  TGIFStream stream(target);
  // With OnProgress unset, the relay must simply do nothing rather than fail.
  stream.ProgressRelay(nullptr, ProgressStage::Running, 50, false, Rect{}, "Saving...");  // no handler: nothing
  int percent = -1;
  stream.OnProgress = [&](const void*, ProgressStage, int p, bool, const Rect&, const std::string&) { percent = p; };
  // Once a handler is set, the third argument reaches it unchanged, so percent goes from -1 to 50.
  stream.ProgressRelay(nullptr, ProgressStage::Running, 50, false, Rect{}, "Saving...");
  EXPECT_EQ(percent, 50);
}

TEST(GIFStream, TheWriterWritesSubBlocksAndReadsNothing) {
  MemoryStream target;
  {
    TGIFWriter writer(target);
    const std::vector<uint8_t> data(300, 7);
    writer.WriteBuffer(data.data(), 300);  // the platform's exact write, through Write
    uint8_t byte = 0;
    ExpectInvalid([&] { writer.Read(&byte, 1); });
    ExpectInvalid([&] { writer.Seek(0, SeekOrigin::Current); });
  }
  // The 300 bytes are split into sub-blocks of at most 255 data bytes. That gives a length byte of
  // 255 with 255 bytes, then a length byte of 45 (300 - 255) with 45 bytes: 302 bytes in all, with
  // no zero terminator block.
  ASSERT_EQ(target.Size(), 1 + 255 + 1 + 45);
  EXPECT_EQ(target.Data()[0], 255);
  // Offset 256 is 1 + 255, the length byte of the second sub-block.
  EXPECT_EQ(target.Data()[256], 45);
}

TEST(GIFItemFiles, AHeaderAloneGoesToItsOwnFileAndBack) {
  const test::TempDir dir("item_header_");
  TGIFPicture gif;
  test::BuildAnimation(gif, 7, 5, {test::SolidFrame(0, 0, 7, 5, MakeColor(1, 2, 3))});
  gif.GlobalTable().AddColorChecked(MakeColor(10, 20, 30));
  gif.FileHeader().SaveToFile(dir.File("header.bin"));
  const std::vector<uint8_t> bytes = test::ReadBytes(dir.File("header.bin"));
  // The 13 bytes are the 6-byte signature and the 7-byte screen. The 6 more are two 3-byte colour
  // entries.
  ASSERT_EQ(bytes.size(), 13u + 6u);  // signature, screen, a global table of 2 entries
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF87a");

  // A fresh picture gets its width, height and global table from the header file alone, with no
  // frame loaded.
  TGIFPicture other;
  other.FileHeader().LoadFromFile(dir.File("header.bin"));
  EXPECT_EQ(other.Width(), 7);
  EXPECT_EQ(other.Height(), 5);
  ASSERT_EQ(other.GlobalTable().EntryCount(), 2);
  EXPECT_EQ(other.GlobalTable().ColorAt(0), MakeColor(10, 20, 30));
}

TEST(GIFItemFiles, AFailedSaveLeavesTheOldFile) {
  const test::TempDir dir("item_failed_");
  test::WriteBytes(dir.File("header.bin"), {1, 2, 3});
  // The check after the throw shows that the failed save leaves the existing 3-byte file exactly
  // as it was.
  TGIFPicture empty;  // no frames: "Unsupported GIF version"
  EXPECT_THROW(empty.FileHeader().SaveToFile(dir.File("header.bin")), GIFException);
  EXPECT_EQ(test::ReadBytes(dir.File("header.bin")), (std::vector<uint8_t>{1, 2, 3}));
  // A missing file raises the platform's EFOpenError, not a GIFException.
  EXPECT_THROW(empty.FileHeader().LoadFromFile(dir.File("missing.bin")), EFOpenError);
}

TEST(GIFItemFiles, AFrameAndAnExtensionAloneRoundTrip) {
  const test::TempDir dir("item_frame_");
  TGIFPicture gif;
  test::TestFrame desc = test::SolidFrame(0, 0, 3, 2, MakeColor(9, 8, 7));
  // The second colour lets Pixels mix indices 0 and 1, so the round trip checks more than one
  // solid value.
  desc.Colours.push_back(MakeColor(1, 1, 1));
  desc.Pixels = {0, 1, 0, 1, 1, 0};
  desc.Delay = 25;
  test::BuildAnimation(gif, 3, 2, {desc});
  gif.Frames()[0]->SaveToFile(dir.File("frame.bin"));

  // The saved frame carries no screen size, so the receiving picture is given 3 x 2 before a frame
  // created with it as parent loads the file.
  TGIFPicture back;
  back.SetWidth(3);
  back.SetHeight(2);
  auto frame = std::make_unique<TGIFSubImage>(&back);
  frame->LoadFromFile(dir.File("frame.bin"));
  ASSERT_EQ(frame->Width(), 3);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frame->IndexBuffer()[i], desc.Pixels[i]);
  // The delay of 25 must come back through the control extension, so the single-frame file
  // includes the frame's extensions.
  ASSERT_NE(frame->ControlExtension(), nullptr);
  EXPECT_EQ(frame->ControlExtension()->Delay(), 25);

  // A comment extension saved and loaded on its own keeps its one line.
  TGIFCommentExtension comment(frame.get());
  comment.CommentLines = {"alone"};
  comment.SaveToFile(dir.File("comment.bin"));
  TGIFCommentExtension read(frame.get());
  read.LoadFromFile(dir.File("comment.bin"));
  EXPECT_EQ(read.CommentLines, (std::vector<std::string>{"alone"}));
}

}  // namespace
}  // namespace vexlo
