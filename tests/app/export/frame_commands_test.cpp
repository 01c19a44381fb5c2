/*
 * Tests FrameCommands, which asks a save dialog for a file name, captures the current frame from a
 * FramePlayback and writes it as an image, PDF or HTML page. FakePlayback logs each pause, resume
 * and capture in a string and fails any capture made while playing, so each test can compare the
 * exact order of calls and the playing state left behind. FrameCommandUi callbacks stand in for
 * the dialog, the overwrite question and the error message, and every case writes into a fresh
 * TempDir. Library commands take their picture from a loader callback instead of the playback.
 */
#include "app/export/frame_commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/read_only_folder.h"
#include "support/test_frame.h"

namespace vexlo {
namespace {


// Records what the commands do to playback; captures a fixed picture.
class FakePlayback : public FramePlayback {
 public:
  // The captured screen is 40 by 30 while FrameWidth reports 720; the HTML export test relies on
  // that gap to show where its width limit comes from.
  explicit FakePlayback(bool playing) : playing_(playing), screen_(test::MakeTestFrame(40, 30, 3)) {}
  bool IsPlaying() const override { return playing_; }
  void Pause() override {
    log += "pause ";
    playing_ = false;
  }
  void Resume() override {
    log += "resume ";
    playing_ = true;
  }
  void CaptureTo(Bitmap& bitmap) override {
    log += "capture ";
    // The check runs inside the capture, so a command that captures without pausing first fails
    // under the case name given by SCOPED_TRACE.
    EXPECT_FALSE(playing_) << "captured while the play thread runs";
    bitmap = screen_;
  }
  int FrameWidth() const override { return 720; }

  const Bitmap& Screen() const { return screen_; }
  std::string log;

 private:
  bool playing_;
  Bitmap screen_;
};

// Cmd picks one FrameCommands entry point per value; Dialog picks the save dialog's answer: none,
// a name in the temp folder, or a name inside a missing subfolder so the write fails.
enum class Cmd { SaveBmp, SaveJpeg, SavePng, SaveGif, ExportPdf, ExportHtmlMono };
enum class Dialog { Cancel, Chooses, ChoosesBadFolder };

struct FlowCase {
  const char* name;
  Cmd cmd;
  bool playing;
  Dialog dialog;
  CommandOutcome outcome;
  const char* log;       // calls on playback, in order
  bool playing_after;
  bool message;          // an error was shown
};

// Each listed Cmd returns from the switch; Failed after it is reached only by a value outside the
// enum.
CommandOutcome RunCommand(FrameCommands& c, Cmd cmd) {
  switch (cmd) {
    case Cmd::SaveBmp: return c.SaveFrame(SaveFormat::Bmp);
    case Cmd::SaveJpeg: return c.SaveFrame(SaveFormat::Jpeg);
    case Cmd::SavePng: return c.SaveFrame(SaveFormat::Png);
    case Cmd::SaveGif: return c.SaveFrame(SaveFormat::Gif);
    case Cmd::ExportPdf: return c.ExportPdf();
    case Cmd::ExportHtmlMono: return c.ExportHtml(HtmlStyle::Mono);
  }
  return CommandOutcome::Failed;
}

TEST(FrameCommands, PauseAndResumeAroundEachCommand) {
  using O = CommandOutcome;
  // The table sets the flow: a command pauses only if the video was playing and resumes after a
  // cancel or a written still image. It leaves the video paused after a written PDF or HTML export
  // and after any failure, where an error message is shown.
  const FlowCase cases[] = {
      {"save playing", Cmd::SaveBmp, true, Dialog::Chooses, O::Written, "pause capture resume ", true, false},
      {"save jpeg playing", Cmd::SaveJpeg, true, Dialog::Chooses, O::Written, "pause capture resume ", true, false},
      {"save png playing", Cmd::SavePng, true, Dialog::Chooses, O::Written, "pause capture resume ", true, false},
      {"save gif playing", Cmd::SaveGif, true, Dialog::Chooses, O::Written, "pause capture resume ", true, false},
      {"save cancelled", Cmd::SaveBmp, true, Dialog::Cancel, O::Cancelled, "pause resume ", true, false},
      {"save paused", Cmd::SavePng, false, Dialog::Chooses, O::Written, "capture ", false, false},
      {"save paused cancelled", Cmd::SaveGif, false, Dialog::Cancel, O::Cancelled, "", false, false},
      {"save fails", Cmd::SaveJpeg, true, Dialog::ChoosesBadFolder, O::Failed, "pause capture ", false, true},
      {"pdf playing", Cmd::ExportPdf, true, Dialog::Chooses, O::Written, "pause capture ", false, false},
      {"pdf cancelled", Cmd::ExportPdf, true, Dialog::Cancel, O::Cancelled, "pause resume ", true, false},
      {"pdf paused", Cmd::ExportPdf, false, Dialog::Chooses, O::Written, "capture ", false, false},
      {"pdf fails", Cmd::ExportPdf, true, Dialog::ChoosesBadFolder, O::Failed, "pause capture ", false, true},
      {"html playing", Cmd::ExportHtmlMono, true, Dialog::Chooses, O::Written, "pause capture ", false, false},
      {"html cancelled", Cmd::ExportHtmlMono, true, Dialog::Cancel, O::Cancelled, "pause resume ", true, false},
      {"html fails", Cmd::ExportHtmlMono, true, Dialog::ChoosesBadFolder, O::Failed, "pause capture ", false, true},
  };
  for (const FlowCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    FakePlayback playback(c.playing);
    std::string filter, message;
    FrameCommandUi ui;
    ui.save_dialog = [&](const std::string& f) -> std::optional<std::string> {
      filter = f;
      if (c.dialog == Dialog::Cancel) return std::nullopt;
      // "gone" is never created, so writing "gone/shot" must fail.
      return c.dialog == Dialog::Chooses ? dir.File("shot") : dir.File("gone/shot");
    };
    ui.show_message = [&](const std::string& m) { message = m; };
    FrameCommands commands(playback, ui);
    EXPECT_EQ(RunCommand(commands, c.cmd), c.outcome);
    EXPECT_EQ(playback.log, c.log);
    EXPECT_EQ(playback.IsPlaying(), c.playing_after);
    EXPECT_EQ(!message.empty(), c.message) << message;
    // Every command passes a non-empty filter to the dialog, even when the dialog then cancels.
    EXPECT_FALSE(filter.empty());
    const size_t files = dir.Entries().size();
    // Exactly one file after a write and none otherwise, so a failure or a cancel leaves no
    // partial file behind.
    EXPECT_EQ(files, c.outcome == O::Written ? 1u : 0u);
    if (c.outcome == O::Written) {
      EXPECT_TRUE(std::filesystem::exists(commands.LastWrittenPath()));
      // The chosen name "shot" gets an extension appended, so the written path starts with
      // "shot.".
      EXPECT_EQ(commands.LastWrittenPath().substr(0, dir.File("shot.").size()), dir.File("shot."));
    }
  }
}

TEST(FrameCommands, SaveWritesTheFrameOnScreen) {
  test::TempDir dir;
  FakePlayback playback(true);
  FrameCommandUi ui;
  std::string filter;
  ui.save_dialog = [&](const std::string& f) -> std::optional<std::string> {
    filter = f;
    // An upper-case ".BMP" is not taken as the extension: ".bmp" is appended, giving
    // "frame.BMP.bmp".
    return dir.File("frame.BMP");
  };
  FrameCommands commands(playback, ui);
  ASSERT_EQ(commands.SaveFrame(SaveFormat::Bmp), CommandOutcome::Written);
  EXPECT_EQ(filter, "Window Bitmap (*.bmp)");
  EXPECT_EQ(commands.LastWrittenPath(), dir.File("frame.BMP.bmp"));
  Bitmap back;
  back.LoadFromFile(dir.File("frame.BMP.bmp"));
  ASSERT_EQ(back.Width(), 40);
  ASSERT_EQ(back.Height(), 30);
  // Compares each of the 40 × 30 = 1200 pixels of the reloaded file with the fake's screen.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(back.GetPixel(x, y), playback.Screen().GetPixel(x, y)) << x << "," << y;
  EXPECT_EQ(commands.CaptureBitmap().GetPixelFormat(), PixelFormat::pf24bit);
}

TEST(FrameCommands, HtmlExportIsAQuarterOfTheFrameWide) {
  test::TempDir dir;
  FakePlayback playback(false);
  FrameCommandUi ui;
  ui.save_dialog = [&](const std::string&) -> std::optional<std::string> { return dir.File("page.html"); };
  FrameCommands commands(playback, ui);
  ASSERT_EQ(commands.ExportHtml(HtmlStyle::Grayscale), CommandOutcome::Written);
  const std::vector<uint8_t> d = test::ReadBytes(dir.File("page.html"));
  // The width limit is 720 / 4 = 180, taken from FrameWidth even though the captured picture is
  // only 40 pixels wide; "page.html" is written under the name as chosen.
  EXPECT_EQ(std::string(d.begin(), d.end()), BuildHtmlPage(playback.Screen(), HtmlStyle::Grayscale, 720 / 4));
}

// The dialog asked only about "shot"; "shot.bmp" needs a question of its own.
TEST(FrameCommands, AppendedExtensionAsksBeforeReplacing) {
  // False must cancel and keep "keep me", true must replace it; with either answer playback
  // resumes and no second file appears.
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    test::TempDir dir;
    test::WriteText(dir.File("shot.bmp"), "keep me");
    FakePlayback playback(true);
    std::string asked;
    FrameCommandUi ui;
    ui.save_dialog = [&](const std::string&) -> std::optional<std::string> { return dir.File("shot"); };
    ui.confirm_overwrite = [&](const std::string& path) {
      asked = path;
      return answer;
    };
    FrameCommands commands(playback, ui);
    EXPECT_EQ(commands.SaveFrame(SaveFormat::Bmp), answer ? CommandOutcome::Written : CommandOutcome::Cancelled);
    // The question names the path with the appended extension, a name the save dialog never
    // showed.
    EXPECT_EQ(asked, dir.File("shot.bmp"));
    EXPECT_TRUE(playback.IsPlaying());
    const std::vector<uint8_t> d = test::ReadBytes(dir.File("shot.bmp"));
    EXPECT_EQ(std::string(d.begin(), d.end()) == "keep me", !answer);
    EXPECT_EQ(dir.Entries().size(), 1u);
  }
}

TEST(FrameCommands, NoExtraQuestionWhenTheNameIsKept) {
  test::TempDir dir;
  test::WriteText(dir.File("shot.jpeg"), "old");
  FakePlayback playback(false);
  bool asked = false;
  FrameCommandUi ui;
  ui.save_dialog = [&](const std::string&) -> std::optional<std::string> { return dir.File("shot.jpeg"); };
  // If the question is asked, the lambda sets the flag and returns true, so the save still goes
  // ahead and only the flag shows it.
  ui.confirm_overwrite = [&](const std::string&) { return asked = true; };
  FrameCommands commands(playback, ui);
  EXPECT_EQ(commands.SaveFrame(SaveFormat::Jpeg), CommandOutcome::Written);
  EXPECT_FALSE(asked);
  // More than 100 bytes shows that an encoded JPEG replaced the three-byte "old".
  EXPECT_GT(test::ReadBytes(dir.File("shot.jpeg")).size(), 100u);
}

TEST(FrameCommands, ReadOnlyFolderShowsTheMessageAndWritesNothing) {
  test::TempDir dir;
  // The assert stops the test where the folder can still be written, since no failure could be
  // seen there.
  test::ReadOnlyFolder read_only(dir.Path());
  ASSERT_FALSE(read_only.Writable());
  FakePlayback playback(true);
  std::string message;
  FrameCommandUi ui;
  ui.save_dialog = [&](const std::string&) -> std::optional<std::string> { return dir.File("shot"); };
  ui.show_message = [&](const std::string& m) { message = m; };
  FrameCommands commands(playback, ui);
  EXPECT_EQ(commands.SaveFrame(SaveFormat::Png), CommandOutcome::Failed);
  EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
  // The message names the path after ".png" has been appended.
  EXPECT_NE(message.find(dir.File("shot.png")), std::string::npos) << message;
  // As in the table, a failed save leaves the video paused.
  EXPECT_FALSE(playback.IsPlaying());
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(FrameCommands, WithoutADialogEveryCommandIsCancelled) {
  FakePlayback playback(true);
  // A default FrameCommandUi has no save dialog, so each command counts as cancelled but still
  // pauses and resumes around itself.
  FrameCommands commands(playback, FrameCommandUi{});
  EXPECT_EQ(commands.SaveFrame(SaveFormat::Png), CommandOutcome::Cancelled);
  EXPECT_EQ(commands.ExportPdf(), CommandOutcome::Cancelled);
  EXPECT_EQ(playback.log, "pause resume pause resume ");
  EXPECT_EQ(commands.RunLibraryCommand(1, [](Bitmap&) { return true; }), CommandOutcome::Cancelled);
}

TEST(FrameCommands, LibraryCommands) {
  struct LibCase {
    int code;
    const char* written;  // expected file for the chosen name "entry"
  };
  // Codes 1 to 4 save images, 10 a PDF and 11 to 13 an HTML page, each appending its own extension
  // to "entry".
  const LibCase cases[] = {{1, "entry.bmp"}, {2, "entry.jpg"},  {3, "entry.png"},  {4, "entry.gif"},
                           {10, "entry.pdf"}, {11, "entry.htm"}, {12, "entry.htm"}, {13, "entry.htm"}};
  const Bitmap picture = test::MakeTestFrame(48, 32, 5);
  for (const LibCase& c : cases) {
    SCOPED_TRACE(c.code);
    test::TempDir dir;
    FakePlayback playback(true);
    FrameCommandUi ui;
    ui.save_dialog = [&](const std::string&) -> std::optional<std::string> { return dir.File("entry"); };
    FrameCommands commands(playback, ui);
    // The entry's frame file is gone: nothing is written.
    EXPECT_EQ(commands.RunLibraryCommand(c.code, [](Bitmap&) { return false; }), CommandOutcome::NothingToWrite);
    EXPECT_TRUE(dir.Entries().empty());
    EXPECT_EQ(commands.RunLibraryCommand(c.code,
                                         [&](Bitmap& b) {
                                           b = picture;
                                           return true;
                                         }),
              CommandOutcome::Written);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.written});
    EXPECT_EQ(playback.log, "");  // the video is left alone
    if (c.code >= 11) {
      // Codes 11, 12 and 13 become HtmlStyle values 0, 1 and 2; the width limit is the loaded
      // picture's 48 / 4 = 12, not FrameWidth.
      const HtmlStyle style = HtmlStyle(c.code - 11);
      const std::vector<uint8_t> d = test::ReadBytes(dir.File(c.written));
      EXPECT_EQ(std::string(d.begin(), d.end()), BuildHtmlPage(picture, style, 48 / 4));
    }
  }
  FakePlayback playback(false);
  FrameCommandUi ui;
  bool dialog = false;
  ui.save_dialog = [&](const std::string&) -> std::optional<std::string> {
    dialog = true;
    return std::nullopt;
  };
  FrameCommands commands(playback, ui);
  // Code 5 names no command: NothingToWrite comes back before any dialog is shown.
  EXPECT_EQ(commands.RunLibraryCommand(5, [](Bitmap&) { return true; }), CommandOutcome::NothingToWrite);
  EXPECT_FALSE(dialog);
  // A known code whose dialog cancels gives Cancelled.
  EXPECT_EQ(commands.RunLibraryCommand(1, [](Bitmap&) { return true; }), CommandOutcome::Cancelled);
}

}  // namespace
}  // namespace vexlo
