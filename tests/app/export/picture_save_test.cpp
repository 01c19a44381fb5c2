/*
 * Tests SavePictureAs, which asks a save dialog for a path and a filter index, writes the picture
 * in the format the filter picks, may append that format's extension to the typed name, asks
 * before replacing a file and reports a CommandOutcome. Each test builds a PictureSaveUi from a
 * Dialog through UiOf, so that afterwards it can check the dialog's answer, the filter text the
 * dialog received and how many times it ran. Files go to a fresh TempDir, and the test lists that
 * folder to show that no extra or temporary file is left beside the one expected.
 */
#include "app/export/picture_save.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "support/read_only_folder.h"
#include "support/test_frame.h"

namespace vexlo {
namespace {

// A dialog that answers with one choice and records the filters it was given.
struct Dialog {
  // The value each run of the dialog returns; left empty, every run answers as Cancel does.
  std::optional<PictureSaveChoice> answer;
  std::string filters;
  int runs = 0;
};

// The save dialog captures dialog by reference, so dialog must outlive every call made through the
// returned UI. With no message pointer, shown messages are dropped. confirm_overwrite is left
// unset here; the test that needs it sets it on the returned value.
PictureSaveUi UiOf(Dialog& dialog, std::string* message = nullptr) {
  PictureSaveUi ui;
  ui.save_dialog = [&dialog](const std::string& filters) {
    dialog.filters = filters;
    ++dialog.runs;
    return dialog.answer;
  };
  ui.show_message = [message](const std::string& m) {
    if (message) *message = m;
  };
  return ui;
}

TEST(PictureSave, FourFiltersInTheDialog) {
  // PictureSaveFilter gives label and pattern pairs joined by '|', while the dialog below receives
  // the same four entries joined by ";;" with their patterns separated by spaces, so this test
  // also covers the conversion between the two forms.
  EXPECT_EQ(PictureSaveFilter(),
            "Window Bitmap (*.bmp)|*.bmp|JPEG Image (*.jpg;*.jpeg)|*.jpg;*.jpeg|PNG Image (*.png)|*.png|"
            "GIF Image (*.gif)|*.gif");
  test::TempDir dir;
  Dialog dialog;
  // The dialog's answer is left empty, so this call only records the filter text and writes
  // nothing.
  SavePictureAs(test::MakeTestFrame(8, 8), UiOf(dialog));
  EXPECT_EQ(dialog.filters,
            "Window Bitmap (*.bmp);;JPEG Image (*.jpg *.jpeg);;PNG Image (*.png);;GIF Image (*.gif)");
  // Only indices 0 to 3 name a format; both neighbours outside that range give no format.
  EXPECT_EQ(PictureSaveFormat(-1), std::nullopt);
  EXPECT_EQ(PictureSaveFormat(4), std::nullopt);
}

// The filter, not the typed extension, picks the writer; the extension is compared case
// included. Each file is read back by file(1) and ImageMagick.
TEST(PictureSave, FilterPicksTheWriterAndTheNameFollowsTheRule) {
  struct Case {
    int filter;
    const char* typed;
    const char* written;
    const char* file_says;
    const char* magick;
  };
  // Worked cases: with filter 0, "a.BMP" becomes "a.BMP.bmp" because ".BMP" does not match ".bmp"
  // exactly; filter 1 accepts both ".jpg" and ".jpeg" unchanged but turns "a.JPG" into
  // "a.JPG.jpg"; with filter 2, "a.gif" is written as PNG data under "a.gif.png".
  const Case cases[] = {
      {0, "a", "a.bmp", "PC bitmap", "BMP3"},
      {0, "a.BMP", "a.BMP.bmp", "PC bitmap", "BMP3"},
      {0, "a.png", "a.png.bmp", "PC bitmap", "BMP3"},
      {1, "a.jpeg", "a.jpeg", "JPEG image data", "JPEG"},
      {1, "a.jpg", "a.jpg", "JPEG image data", "JPEG"},
      {1, "a.JPG", "a.JPG.jpg", "JPEG image data", "JPEG"},
      {2, "a.png", "a.png", "PNG image data", "PNG"},
      {2, "a.gif", "a.gif.png", "PNG image data", "PNG"},
      {3, "a.gif", "a.gif", "GIF image data", "GIF"},
      {3, "a.Gif", "a.Gif.gif", "GIF image data", "GIF"},
  };
  // An odd size, 37 by 21, which identify must report back unchanged in every format.
  const Bitmap picture = test::MakeTestFrame(37, 21, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    test::TempDir dir;
    Dialog dialog;
    dialog.answer = PictureSaveChoice{dir.File(c.typed), c.filter};
    std::string message;
    const PictureSaveResult r = SavePictureAs(picture, UiOf(dialog, &message));
    EXPECT_EQ(r.outcome, CommandOutcome::Written) << message;
    EXPECT_EQ(r.path, dir.File(c.written));
    // An exact match with one name, so a leftover temporary file or a second file fails the case.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{c.written});
    const std::string q = test::ShellQuote(dir.File(c.written));
    EXPECT_NE(test::RunTool("file -b " + q).output.find(c.file_says), std::string::npos);
    // identify prints the decoded format, width and height, for example "PNG 37 21" for filter 2.
    EXPECT_EQ(test::RunTool("identify -format '%m %w %h' " + q).output, std::string(c.magick) + " 37 21");
  }
}

TEST(PictureSave, CancelOrAnUnknownFilterWritesNothing) {
  const Bitmap picture = test::MakeTestFrame(8, 8);
  test::TempDir dir;
  // Four answers, all Cancelled after exactly one dialog run: no answer, an empty path, and the
  // filters 4 and -1, which lie on either side of the valid range.
  for (std::optional<PictureSaveChoice> answer :
       {std::optional<PictureSaveChoice>(), std::optional(PictureSaveChoice{"", 0}),
        std::optional(PictureSaveChoice{dir.File("a.bmp"), 4}), std::optional(PictureSaveChoice{dir.File("a.bmp"), -1})}) {
    Dialog dialog;
    dialog.answer = answer;
    EXPECT_EQ(SavePictureAs(picture, UiOf(dialog)).outcome, CommandOutcome::Cancelled);
    EXPECT_EQ(dialog.runs, 1);
  }
  // A default PictureSaveUi, with no callbacks set, must also give Cancelled rather than write
  // anything.
  PictureSaveUi none;
  EXPECT_EQ(SavePictureAs(picture, none).outcome, CommandOutcome::Cancelled);
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(PictureSave, AnEmptyPictureAsksNothing) {
  Dialog dialog;
  // An empty Bitmap is refused before the dialog is shown, as the run count of zero below
  // confirms.
  EXPECT_EQ(SavePictureAs(Bitmap(), UiOf(dialog)).outcome, CommandOutcome::NothingToWrite);
  EXPECT_EQ(dialog.runs, 0);
}

// The dialog asked only about "shot"; "shot.png" is asked about again.
TEST(PictureSave, AppendedExtensionAsksBeforeReplacing) {
  for (bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    test::TempDir dir;
    test::WriteText(dir.File("shot.png"), "keep me");
    Dialog dialog;
    // Filter 2 turns "shot" into "shot.png", which already holds text, so SavePictureAs has to ask
    // before writing over it.
    dialog.answer = PictureSaveChoice{dir.File("shot"), 2};
    PictureSaveUi ui = UiOf(dialog);
    std::string asked;
    ui.confirm_overwrite = [&](const std::string& path) {
      asked = path;
      return answer;
    };
    EXPECT_EQ(SavePictureAs(test::MakeTestFrame(8, 8), ui).outcome,
              answer ? CommandOutcome::Written : CommandOutcome::Cancelled);
    EXPECT_EQ(asked, dir.File("shot.png"));
    // The old text survives exactly when the overwrite is declined.
    EXPECT_EQ(test::ReadText(dir.File("shot.png")) == "keep me", !answer);
  }
}

TEST(PictureSave, ReadOnlyFolderShowsTheMessageAndWritesNothing) {
  test::TempDir dir;
  test::ReadOnlyFolder read_only(dir.Path());
  // The checks below mean nothing if the folder still accepts writes, so the test stops here when
  // it does.
  ASSERT_FALSE(read_only.Writable());
  for (int filter = 0; filter < 4; ++filter) {
    Dialog dialog;
    dialog.answer = PictureSaveChoice{dir.File("shot"), filter};
    std::string message;
    const PictureSaveResult r = SavePictureAs(test::MakeTestFrame(16, 16), UiOf(dialog, &message));
    EXPECT_EQ(r.outcome, CommandOutcome::Failed);
    // Every one of the four formats must fail at file creation in the same way, with the message
    // passed to the UI.
    EXPECT_NE(message.find("Cannot create file"), std::string::npos) << message;
    EXPECT_TRUE(dir.Entries().empty());
  }
}

// A write cut short (the file-size limit stands in for a full disk) shows the message
// and leaves the old file whole, with no temporary file beside it.
TEST(PictureSave, WriteCutShortKeepsTheOldFile) {
  for (int filter = 0; filter < 4; ++filter) {
    SCOPED_TRACE(filter);
    test::TempDir dir;
    const char* names[] = {"a.bmp", "a.jpg", "a.png", "a.gif"};
    test::WriteText(dir.File(names[filter]), "old");
    Dialog dialog;
    dialog.answer = PictureSaveChoice{dir.File(names[filter]), filter};
    std::string message;
    // The old limit is saved so that it can be restored right after the call.
    rlimit old_limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // SIGXFSZ, which by default ends the process when a write passes the limit, is ignored, so the
    // write fails with an error that SavePictureAs can see.
    auto old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const PictureSaveResult r = SavePictureAs(test::MakeTestFrame(160, 120, 5), UiOf(dialog, &message));
    // Restored before any expectation runs, so later cases and tests are not cut to 1024 bytes.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(r.outcome, CommandOutcome::Failed);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(test::ReadText(dir.File(names[filter])), "old");
    // The only entry left is the old file: nothing temporary remains.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{names[filter]});
  }
}

}  // namespace
}  // namespace vexlo
