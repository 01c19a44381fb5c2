/*
 * Tests LibraryControl, which keeps the Images Library of a photos folder: an index file,
 * library.dat, lists entries by key, and each entry has a frame file <key>.bp and a thumbnail
 * <key>.sp, with keys made by EntryKeyOf from the entry's name. The Library fixture connects the
 * control to FakeLibraryUi, FakePlayback and a FrameCommands built on the same playback. Tests
 * call Load, then drive SaveToImagesLibrary, HandleLibraryEntry, HandleLibraryCommand and
 * HandleViewerNavigate. They then compare the fake's rows, messages, questions, preview, current
 * entry and playback log with the files left on disk.
 */
#include "app/library/library_control.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <regex>

#include "app/common/smooth_resize.h"
#include "app/common/wallpaper.h"
#include "app/library/entry_key.h"
#include "app/library/library_files.h"
#include "support/test_frame.h"
#include "fake_library_ui.h"
#include "support/child_process.h"
#include "support/read_only_folder.h"
#include "support/small_file_system.h"
#include "support/scoped_env.h"
#include "app/common/wallpaper_sandbox.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;

// The library handling over fakes, on a photos folder in a temporary folder, with the
// save dialog of the entry commands answering `chosen`.
struct Library {
  // The playback starts on a 64x48 frame. The photos folder is created here because the control
  // does not create it; without it, storing fails, as AFailedStoreIsShownAndLeavesTheVideoPaused
  // shows.
  explicit Library(bool playing = false) : playback(test::MakeTestFrame(64, 48, 1), playing) {
    fs::create_directories(Folder());
  }
  std::string Folder() const { return dir.File("photos"); }
  std::string In(const std::string& name) const { return dir.File("photos/" + name); }
  // The entry commands' dialog returns chosen and counts its runs, and every overwrite is
  // accepted. Their messages join the control's messages in ui.messages, so a test sees both in
  // one list.
  FrameCommandUi CommandUi() {
    FrameCommandUi ui;
    // The lambda captures this, so the fixture must stay where it was built; it is never copied.
    ui.save_dialog = [this](const std::string&) {
      ++dialogs;
      return chosen;
    };
    ui.confirm_overwrite = [](const std::string&) { return true; };
    ui.show_message = [this](const std::string& text) { this->ui.messages.push_back(text); };
    return ui;
  }
  // Stores the frame on screen (a picture of seed) under name.
  void Add(const std::string& name, int seed = 1) {
    playback.frame = test::MakeTestFrame(64, 48, seed);
    ui.names.push_back(name);
    control.SaveToImagesLibrary();
  }
  // Compared with ui.rows so that the on-screen list and the store are seen to agree.
  int Rows() const { return control.Store()->Count(); }
  // The expected thumbnail: 198 wide, with the height ThumbnailHeight gives for 64x48,
  // smooth-resized from the same test frame. It is compared with .sp files and with the preview.
  Bitmap Thumbnail(int seed) const {
    Bitmap t(198, ThumbnailHeight(64, 48), PixelFormat::pf24bit);
    SmoothResize(test::MakeTestFrame(64, 48, seed), t);
    return t;
  }

  test::TempDir dir;
  test::FakeLibraryUi ui;
  test::FakePlayback playback;
  std::optional<std::string> chosen;
  int dialogs = 0;
  // Members are initialised in declaration order. commands needs playback and the this-capturing
  // CommandUi, and control takes Folder() from dir plus references to ui, playback, commands and
  // thumbnail, so these two must stay after the members they use.
  FrameCommands commands{playback, CommandUi()};
  Bitmap thumbnail;
  LibraryControl control{Folder(), ui, playback, commands, thumbnail};
};

// Both copies are converted to 24-bit, so a file read back in another pixel format compares by
// colour alone. Each row compares Width*3 bytes, which leaves row padding out.
bool SamePixels(const Bitmap& a, const Bitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  Bitmap x = a, y = b;
  x.SetPixelFormat(PixelFormat::pf24bit);
  y.SetPixelFormat(PixelFormat::pf24bit);
  for (int row = 0; row < x.Height(); ++row)
    if (std::memcmp(x.ScanLine(row), y.ScanLine(row), size_t(x.Width()) * 3) != 0) return false;
  return true;
}

Bitmap Read(const std::string& path) {
  Bitmap b;
  b.LoadFromFile(path);
  return b;
}

TEST(LibraryControl, LoadFillsTheListInTheIndexOrder) {
  Library lib;
  // Three sections; the middle one has no Name and is listed as "Untitled". Rows follow the order
  // of the sections in the file.
  test::WriteText(lib.In("library.dat"), "[6b9b9319]\nName=a\n[deadbeef]\nPath=x.bp\n[73bb8c64]\nName=abc\n");
  lib.control.Load();
  EXPECT_EQ(lib.ui.rows, (std::vector<std::string>{"a", "Untitled", "abc"}));
  EXPECT_TRUE(lib.ui.messages.empty());
}

TEST(LibraryControl, AnIndexThatCannotBeReadIsReportedAndKept) {
  Library lib(true);
  // A folder with a child in it sits where the index file should be, so it can be neither read nor
  // replaced.
  fs::create_directories(lib.In("library.dat/x"));
  lib.control.Load();
  ASSERT_EQ(lib.ui.messages.size(), 1u);
  lib.Add("abc");
  // A store after the failed load shows a second message and writes nothing; the log has no
  // capture, so the video is resumed without a frame being taken.
  ASSERT_EQ(lib.ui.messages.size(), 2u);
  EXPECT_NE(lib.ui.messages[1].find("nothing is stored"), std::string::npos) << lib.ui.messages[1];
  EXPECT_EQ(lib.playback.log, "pause resume ");  // nothing stored: the video goes on
  EXPECT_TRUE(fs::is_directory(lib.In("library.dat")));
  EXPECT_FALSE(fs::exists(lib.In("73bb8c64.bp")));
}

// A FIFO for an index is reported at once, not waited on (in a child, so that a wait shows
// as a hang), and stays.
TEST(LibraryControl, AFifoForAnIndexIsReportedWithoutWaiting) {
  Library lib;
  ASSERT_EQ(mkfifo(lib.In("library.dat").c_str(), 0644), 0);
  // Run in a child process, so an open that blocks on the FIFO hangs the child instead of the test
  // run. The child's messages come back as its output.
  const test::ChildResult r = test::RunInChild([&] {
    lib.control.Load();
    lib.Add("abc");
    std::string shown;
    for (const std::string& m : lib.ui.messages) shown += m + "\n";
    return shown;
  });
  // The child must have finished normally; Describe says how it ended otherwise.
  ASSERT_TRUE(r.Exited()) << r.Describe();
  EXPECT_NE(r.output.find("The Images Library index cannot be read, and it is left as it is: Cannot open file \"" +
                          lib.In("library.dat") + "\""),
            std::string::npos)
      << r.output;
  EXPECT_NE(r.output.find("nothing is stored"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::is_fifo(lib.In("library.dat")));
  EXPECT_FALSE(fs::exists(lib.In("73bb8c64.bp")));
}

// The pause and resume rule of Save to Images Library.
TEST(LibraryControl, SavePausesAndResumesAroundThePrompt) {
  const struct {
    const char* name;
    bool playing;
    std::optional<std::string> answer;
    const char* log;
    size_t rows;
  } cases[] = {
      {"cancelled while playing", true, std::nullopt, "pause resume ", 0},
      {"stored while playing", true, "abc", "pause capture resume ", 1},
      {"stored while paused", false, "abc", "capture ", 1},
      {"cancelled while paused", false, std::nullopt, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib(c.playing);
    lib.control.Load();
    // A nullopt answer cancels the prompt.
    lib.ui.names.push_back(c.answer);
    lib.control.SaveToImagesLibrary();
    EXPECT_EQ(lib.playback.log, c.log);
    EXPECT_EQ(lib.ui.rows.size(), c.rows);
    EXPECT_EQ(lib.Rows(), int(c.rows));
    EXPECT_TRUE(lib.ui.messages.empty());
    EXPECT_TRUE(lib.ui.questions.empty());
    // The new entry neither becomes current nor changes the preview.
    EXPECT_EQ(lib.ui.currentEntry, -1);
    EXPECT_EQ(lib.ui.previewChanges, 0);
  }
}

TEST(LibraryControl, AFailedStoreIsShownAndLeavesTheVideoPaused) {
  Library lib(true);
  // With the folder gone, the frame file cannot be created.
  fs::remove_all(lib.Folder());  // the program never makes the folder
  lib.control.Load();
  lib.Add("abc");
  ASSERT_EQ(lib.ui.messages.size(), 1u);
  EXPECT_NE(lib.ui.messages[0].find("Cannot create file"), std::string::npos) << lib.ui.messages[0];
  // There is no "resume" after the capture: after a failed store the video stays paused.
  EXPECT_EQ(lib.playback.log, "pause capture ");
  EXPECT_TRUE(lib.ui.rows.empty());
  EXPECT_EQ(lib.Rows(), 0);
}

// A full disk: the message shown names the file and the system's reason.
TEST(LibraryControl, AStoreOnAFullDiskShowsTheFileAndTheReason) {
  Library lib(true);
  // The photos folder is replaced by a 64 KiB file system, and a 720x576 frame is then stored into
  // it. The lambda returns every message, the playback log and the row count as one string.
  const std::optional<std::string> r = test::OnSmallFileSystem(lib.Folder(), 64 * 1024, [&] {
    lib.control.Load();
    lib.playback.frame = test::MakeTestFrame(720, 576, 2);
    lib.ui.names.push_back("abc");
    lib.control.SaveToImagesLibrary();
    std::string shown;
    for (const std::string& m : lib.ui.messages) shown += m + "\n";
    return shown + lib.playback.log + "| " + std::to_string(lib.ui.rows.size()) + " rows";
  });
  // OnSmallFileSystem gives nullopt when it cannot mount, and the test is then skipped rather than
  // failed.
  if (!r) GTEST_SKIP() << "no tmpfs can be mounted here";
  // The exact message names the frame file of "abc" and gives the system's text for ENOSPC. The
  // log ends after the capture and no row is added.
  EXPECT_EQ(*r, "Cannot write file \"" + lib.In("73bb8c64.bp") + "\". " + std::strerror(ENOSPC) +
                    "\npause capture | 0 rows");
}

// Trace: the first Add stores frame 1; the second asks, gets Cancel and leaves frame 1, logging
// "pause resume " with no capture; the third is answered OK and replaces both the frame and the
// thumbnail with seed 3. The three logs together give the string checked below.
TEST(LibraryControl, OverwriteOkReplacesCancelKeeps) {
  Library lib(true);
  lib.control.Load();
  lib.Add("abc", 1);
  lib.Add("abc", 2);  // no answer left: Cancel
  EXPECT_EQ(lib.ui.questions, std::vector<std::string>{kOverwriteQuestion});
  EXPECT_TRUE(SamePixels(Read(lib.In("73bb8c64.bp")), test::MakeTestFrame(64, 48, 1)));
  lib.ui.answers.push_back(true);
  lib.Add("abc", 3);
  EXPECT_EQ(lib.ui.questions.size(), 2u);
  EXPECT_TRUE(SamePixels(Read(lib.In("73bb8c64.bp")), test::MakeTestFrame(64, 48, 3)));
  EXPECT_TRUE(SamePixels(Read(lib.In("73bb8c64.sp")), lib.Thumbnail(3)));
  EXPECT_EQ(lib.ui.rows, std::vector<std::string>{"abc"});
  EXPECT_EQ(lib.Rows(), 1);
  EXPECT_EQ(lib.playback.log, "pause capture resume pause resume pause capture resume ");
  EXPECT_TRUE(lib.ui.messages.empty());
}

// Names match exactly, like their keys; a name whose key files another entry is refused.
TEST(LibraryControl, NamesMatchExactlyAndKeyCollisionsAreRefused) {
  Library lib(true);
  // The index already holds a hand-made entry whose key is 1f3515ee.
  test::WriteText(lib.In("library.dat"), "[1f3515ee]\nName=hand edited\n");
  lib.control.Load();
  lib.Add("abc", 1);
  // "ABC" gets a different key from "abc", so it is stored as a new entry and nobody is asked
  // anything.
  lib.Add("ABC", 2);
  EXPECT_TRUE(lib.ui.questions.empty());
  EXPECT_EQ(lib.ui.rows, (std::vector<std::string>{"hand edited", "abc", "ABC"}));
  EXPECT_TRUE(SamePixels(Read(lib.In("73bb8c64.bp")), test::MakeTestFrame(64, 48, 1)));
  EXPECT_TRUE(fs::exists(lib.In(EntryKeyOf("ABC") + ".bp")));
  // "Untitled" has the key 1f3515ee, which files "hand edited".
  lib.playback.log.clear();
  // The name is new, but its key already belongs to "hand edited". The store is refused with
  // KeyInUseText before any capture, and no frame file is written.
  lib.Add("Untitled", 3);
  ASSERT_EQ(lib.ui.messages.size(), 1u);
  EXPECT_EQ(lib.ui.messages[0], KeyInUseText("Untitled", "hand edited"));
  EXPECT_FALSE(fs::exists(lib.In("1f3515ee.bp")));
  EXPECT_EQ(lib.ui.rows.size(), 3u);
  EXPECT_EQ(lib.playback.log, "pause resume ");
}

TEST(LibraryControl, SelectShowsTheThumbnailOrTheDefault) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 1);
  lib.Add("b", 2);
  const Bitmap placeholder = test::MakeTestFrame(30, 20, 9);
  // A placeholder picture saved under kDefaultThumbnailFile, which is shown when an entry has no
  // thumbnail.
  Bitmap(placeholder).SaveToFile(lib.In(kDefaultThumbnailFile));

  lib.control.HandleLibraryEntry(1, kEntrySelect);
  ASSERT_TRUE(lib.ui.preview);
  EXPECT_TRUE(SamePixels(*lib.ui.preview, lib.Thumbnail(2)));
  EXPECT_EQ(lib.ui.currentEntry, 1);

  // Without b's thumbnail, the placeholder is shown but no entry is current.
  fs::remove(lib.In(EntryKeyOf("b") + ".sp"));
  lib.control.HandleLibraryEntry(1, kEntrySelect);
  ASSERT_TRUE(lib.ui.preview);
  EXPECT_TRUE(SamePixels(*lib.ui.preview, placeholder));
  EXPECT_EQ(lib.ui.currentEntry, -1);

  // No placeholder either: the preview is cleared.
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  fs::remove(lib.In(kDefaultThumbnailFile));
  lib.control.HandleLibraryEntry(1, kEntrySelect);
  EXPECT_FALSE(lib.ui.preview);
  EXPECT_EQ(lib.ui.currentEntry, -1);
  // A thumbnail that cannot be read clears the preview; its entry is still current.
  test::WriteText(lib.In(EntryKeyOf("a") + ".sp"), "BM but not a picture");
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  EXPECT_FALSE(lib.ui.preview);
  EXPECT_EQ(lib.ui.currentEntry, 0);
  // Rows that do not exist, and other actions, do nothing.
  const int changes = lib.ui.previewChanges;
  // Each pair is a row and an action: a row past the end, a negative row, an unknown action, and a
  // row past the end with action 1. None of them may touch the preview, ask anything or show a
  // message.
  for (auto [row, action] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 3}, std::pair{5, 1}})
    lib.control.HandleLibraryEntry(row, action);
  EXPECT_EQ(lib.ui.previewChanges, changes);
  EXPECT_TRUE(lib.ui.questions.empty());
  EXPECT_TRUE(lib.ui.messages.empty());
}

TEST(LibraryControl, DeleteMovesToANeighbour) {
  const struct {
    const char* name;
    int count, row;
    int selected;  // after the row is gone
    int current;
    int previewSeed;  // 0: no preview
    std::vector<std::string> rows;
  } cases[] = {
      {"first", 3, 0, 0, 0, 2, {"b", "c"}},
      {"middle", 3, 1, 0, 0, 1, {"a", "c"}},
      {"last", 3, 2, 1, 1, 2, {"a", "b"}},
      {"only", 1, 0, -1, -1, 0, {}},
  };
  const std::string names[] = {"a", "b", "c"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Library lib;
    lib.control.Load();
    for (int i = 0; i < c.count; ++i) lib.Add(names[i], i + 1);
    lib.control.HandleLibraryEntry(c.row, kEntrySelect);
    // The deletion is confirmed with OK.
    lib.ui.answers.push_back(true);
    lib.control.HandleLibraryEntry(c.row, kEntryDelete);
    EXPECT_EQ(lib.ui.questions, std::vector<std::string>{kDeleteQuestion});
    EXPECT_EQ(lib.ui.rows, c.rows);
    EXPECT_EQ(lib.ui.selected, c.selected);
    EXPECT_EQ(lib.ui.currentEntry, c.current);
    if (c.previewSeed == 0) {
      EXPECT_FALSE(lib.ui.preview);
    } else {
      ASSERT_TRUE(lib.ui.preview);
      EXPECT_TRUE(SamePixels(*lib.ui.preview, lib.Thumbnail(c.previewSeed)));
    }
    EXPECT_FALSE(fs::exists(lib.In(EntryKeyOf(names[c.row]) + ".bp")));
    EXPECT_FALSE(fs::exists(lib.In(EntryKeyOf(names[c.row]) + ".sp")));
    // A new LibraryStore reads the folder again, to check that the index on disk matches the list
    // on screen.
    LibraryStore again(lib.Folder());
    ASSERT_EQ(again.Count(), int(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(again.Index().Entry(int(i)).Name, c.rows[i]);
  }
}

TEST(LibraryControl, DeleteAndClearAskFirst) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 1);
  lib.Add("b", 2);
  // b's thumbnail is removed, so b becomes a neighbour without a thumbnail.
  fs::remove(lib.In(EntryKeyOf("b") + ".sp"));
  // The answers queue is empty, so both questions are answered Cancel and nothing changes.
  lib.control.HandleLibraryEntry(0, kEntryDelete);  // Cancel
  lib.control.HandleLibraryEntry(0, kEntryClear);   // Cancel
  EXPECT_EQ(lib.ui.questions, (std::vector<std::string>{kDeleteQuestion, kClearQuestion}));
  EXPECT_EQ(lib.ui.rows.size(), 2u);
  EXPECT_EQ(lib.Rows(), 2);
  // The neighbour without a thumbnail shows no placeholder here and is not current.
  lib.ui.answers.push_back(true);
  lib.control.HandleLibraryEntry(0, kEntryDelete);
  EXPECT_EQ(lib.ui.rows, std::vector<std::string>{"b"});
  EXPECT_EQ(lib.ui.currentEntry, -1);
  EXPECT_FALSE(lib.ui.preview);
  lib.Add("c", 3);
  // c is made current before the clear, so the clear has a current entry to reset.
  lib.control.HandleLibraryEntry(1, kEntrySelect);
  lib.ui.answers.push_back(true);
  lib.control.HandleLibraryEntry(0, kEntryClear);
  EXPECT_TRUE(lib.ui.rows.empty());
  EXPECT_EQ(lib.ui.currentEntry, -1);
  EXPECT_FALSE(lib.ui.preview);
  EXPECT_EQ(LibraryStore(lib.Folder()).Count(), 0);
  std::vector<std::string> left;
  // After the clear, only the index remains in the folder: every frame and thumbnail file has been
  // removed.
  for (const auto& e : fs::directory_iterator(lib.Folder())) left.push_back(e.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"library.dat"});
}

TEST(LibraryControl, AFailedDeleteChangesNothing) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 1);
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  {
    // The folder is read-only only within this block, so the files can still be inspected after
    // it.
    test::ReadOnlyFolder readOnly(lib.Folder());
    lib.ui.answers.push_back(true);
    lib.control.HandleLibraryEntry(0, kEntryDelete);
  }
  // The refused delete shows one message and leaves the row, the current entry, the frame file and
  // the index as they were.
  EXPECT_EQ(lib.ui.messages.size(), 1u);
  EXPECT_EQ(lib.ui.rows, std::vector<std::string>{"a"});
  EXPECT_EQ(lib.ui.currentEntry, 0);
  EXPECT_TRUE(fs::exists(lib.In("6b9b9319.bp")));
  EXPECT_EQ(LibraryStore(lib.Folder()).Count(), 1);
}

// PDF files carry the time they were made.
std::string WithoutDates(std::string text) {
  // Each "(D:...)" date string becomes "(D:)", so two PDFs made at different moments compare
  // equal.
  return std::regex_replace(text, std::regex(R"(\(D:[0-9+\-Z']*\))"), "(D:)");
}

// Every entry command writes the file the same command on the video writes, on the same
// frame, with the dialog's name treated the same way.
TEST(LibraryControl, EntryCommandsWriteWhatTheVideoCommandsWrite) {
  Library lib;
  lib.control.Load();
  // Add also leaves the seed-5 frame on the video, so the entry commands and the video commands
  // below work on the same picture.
  lib.Add("a", 5);
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  ASSERT_EQ(lib.ui.currentEntry, 0);
  const struct {
    int code;
    std::function<CommandOutcome(FrameCommands&)> onVideo;
    const char* extension;
  } cases[] = {
      {1, [](FrameCommands& c) { return c.SaveFrame(SaveFormat::Bmp); }, ".bmp"},
      {2, [](FrameCommands& c) { return c.SaveFrame(SaveFormat::Jpeg); }, ".jpg"},
      {3, [](FrameCommands& c) { return c.SaveFrame(SaveFormat::Png); }, ".png"},
      {4, [](FrameCommands& c) { return c.SaveFrame(SaveFormat::Gif); }, ".gif"},
      {10, [](FrameCommands& c) { return c.ExportPdf(); }, ".pdf"},
      {11, [](FrameCommands& c) { return c.ExportHtml(HtmlStyle::Color); }, ".htm"},
      {12, [](FrameCommands& c) { return c.ExportHtml(HtmlStyle::Grayscale); }, ".htm"},
      {13, [](FrameCommands& c) { return c.ExportHtml(HtmlStyle::Mono); }, ".htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string base = lib.dir.File("entry" + std::to_string(c.code));
    // The chosen name has no extension, so each command appends its own.
    lib.chosen = base;
    lib.control.HandleLibraryCommand(c.code);
    const std::string fromEntry = base + c.extension;
    ASSERT_TRUE(fs::exists(fromEntry));
    lib.chosen = lib.dir.File("video" + std::to_string(c.code));
    ASSERT_EQ(c.onVideo(lib.commands), CommandOutcome::Written);
    // Both files are read back as text and compared after their dates are removed.
    EXPECT_EQ(WithoutDates(test::ReadText(fromEntry)), WithoutDates(test::ReadText(*lib.chosen + c.extension)));
  }
  EXPECT_TRUE(lib.ui.messages.empty());
  EXPECT_EQ(lib.ui.restores, 0);  // these commands leave the windows alone
}

TEST(LibraryControl, EntryCommandsNeedACurrentEntryAndItsFrame) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 5);
  lib.chosen = lib.dir.File("out");
  // With no current entry, the command opens no dialog.
  lib.control.HandleLibraryCommand(1);  // no current entry: no dialog
  lib.ui.currentEntry = 1;              // out of range
  lib.control.HandleLibraryCommand(1);
  EXPECT_EQ(lib.dialogs, 0);
  lib.ui.currentEntry = 0;
  // These codes are not entry commands: no dialog is opened and the application is not restored.
  for (int code : {5, 14, -1, 100}) lib.control.HandleLibraryCommand(code);
  EXPECT_EQ(lib.dialogs, 0);
  EXPECT_EQ(lib.ui.restores, 0);
  // With the entry's frame removed, the dialog still opens, but no file is written and no message
  // is shown.
  fs::remove(lib.In("6b9b9319.bp"));
  lib.control.HandleLibraryCommand(1);
  EXPECT_EQ(lib.dialogs, 1);
  EXPECT_FALSE(fs::exists(lib.dir.File("out.bmp")));
  EXPECT_TRUE(lib.ui.messages.empty());
}

TEST(LibraryControl, WallpaperCommandsSaveTheFrameAndRestoreTheApplication) {
  Library lib;
  test::WallpaperSandbox desktop(lib.dir);
  lib.control.Load();
  lib.Add("a", 6);
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  // The wallpaper picture is written under the data folder that the sandbox sets up.
  const std::string picture = lib.dir.File("data") + "/vexlopro/" + kWallpaperFile;
  for (int code : {6, 7, 8}) {
    SCOPED_TRACE(code);
    fs::remove(picture);
    lib.control.HandleLibraryCommand(code);
    ASSERT_FALSE(desktop.applied.empty());
    // The codes map to consecutive styles: for example code 7 gives 1001 + 7 - 6 = 1002.
    EXPECT_EQ(desktop.applied.back(), std::make_pair(picture, 1001 + code - 6));
    EXPECT_TRUE(SamePixels(Read(picture), test::MakeTestFrame(64, 48, 6)));
    EXPECT_EQ(lib.ui.minimized, 0);
  }
  // Code 9 applies no picture, with style 1004.
  lib.control.HandleLibraryCommand(9);
  EXPECT_EQ(desktop.applied.back(), std::make_pair(std::string(), 1004));
  // One restore for each of the codes 6 to 9. minimized is back at 0, so each of them also
  // minimised once.
  EXPECT_EQ(lib.ui.restores, 4);
  // A missing frame sets nothing, and the application comes back.
  fs::remove(lib.In("6b9b9319.bp"));
  // With the frame missing, nothing is applied, but the application is still restored.
  lib.control.HandleLibraryCommand(6);
  EXPECT_EQ(desktop.applied.size(), 4u);
  EXPECT_EQ(lib.ui.restores, 5);
  EXPECT_EQ(lib.ui.minimized, 0);
  EXPECT_TRUE(lib.ui.messages.empty());
}

TEST(LibraryControl, AFailedWallpaperIsShownAndTheApplicationRestored) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 6);
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  fs::create_directories(lib.dir.File("locked"));
  test::WallpaperSandbox desktop(lib.dir);
  // Sends the data folder into a folder that is about to become read-only, so the wallpaper
  // picture cannot be written.
  test::ScopedEnv data("XDG_DATA_HOME", lib.dir.File("locked/data"));
  {
    test::ReadOnlyFolder readOnly(lib.dir.File("locked"));
    lib.control.HandleLibraryCommand(7);
  }
  EXPECT_EQ(lib.ui.messages.size(), 1u);
  EXPECT_TRUE(desktop.applied.empty());
  EXPECT_EQ(lib.ui.minimized, 0);
  // The failure still restores the application exactly once and applies nothing.
  EXPECT_EQ(lib.ui.restores, 1);
}

// Library command 0 with a viewer that steps, then closes.
TEST(LibraryControl, ViewRunsTheViewerAndPutsTheEntryBack) {
  Library lib;
  lib.control.Load();
  lib.Add("a", 1);
  lib.Add("b", 2);
  lib.Add("c", 3);
  // Entry b is current before the viewer opens; it must be current again after the viewer closes.
  lib.control.HandleLibraryEntry(1, kEntrySelect);
  test::FakeViewer viewer;
  std::vector<std::pair<std::optional<Bitmap>, std::string>> opened;
  auto open = [&](const Bitmap* frame, const std::string& text) {
    opened.push_back({frame ? std::optional<Bitmap>(*frame) : std::nullopt, text});
  };
  // Runs while the viewer is open. The application is minimised, and setting running lets navigate
  // messages reach the fake viewer, whose own previous and next clicks come back through the
  // control.
  lib.ui.viewer = [&](const Bitmap* frame, const std::string& text, LibraryViewer*& running) {
    open(frame, text);
    EXPECT_EQ(lib.ui.minimized, 1);
    running = &viewer;
    viewer.send = [&](intptr_t n) { lib.control.HandleViewerNavigate(n); };
    lib.control.HandleViewerNavigate(kNavigateViewerNext);
    EXPECT_EQ(lib.ui.currentEntry, 2);
    EXPECT_EQ(viewer.indexText, "3/3");
    // Clearing running stands for the viewer closing.
    running = nullptr;
  };
  lib.control.HandleLibraryCommand(kLibraryView);
  ASSERT_EQ(opened.size(), 1u);
  ASSERT_TRUE(opened[0].first);
  EXPECT_TRUE(SamePixels(*opened[0].first, test::MakeTestFrame(64, 48, 2)));
  EXPECT_EQ(opened[0].second, "2/3");
  // Viewing moved to entry 2, but closing puts b back as the current entry.
  EXPECT_EQ(lib.ui.currentEntry, 1);
  EXPECT_EQ(lib.ui.minimized, 0);
  EXPECT_EQ(lib.ui.restores, 1);
  EXPECT_EQ(lib.control.Viewer(), nullptr);
  // A missing frame opens an empty viewer; a viewer that fails still restores.
  fs::remove(lib.control.Store()->FramePath(1));
  lib.ui.viewer = [&](const Bitmap* frame, const std::string&, LibraryViewer*& running) {
    open(frame, "");
    running = &viewer;
    lib.ui.currentEntry = 0;
    throw std::runtime_error("the viewer failed");
  };
  lib.control.HandleLibraryCommand(kLibraryView);
  EXPECT_FALSE(opened.back().first);
  // The exception's text becomes the message. The current entry still goes back to 1 despite being
  // set to 0 inside, and Viewer() is cleared although running was left set.
  EXPECT_EQ(lib.ui.messages, std::vector<std::string>{"the viewer failed"});
  EXPECT_EQ(lib.ui.currentEntry, 1);
  EXPECT_EQ(lib.ui.minimized, 0);
  EXPECT_EQ(lib.control.Viewer(), nullptr);
}

// The stepping of the viewer and the slide show, through the handler of the messages.
TEST(LibraryControl, NavigateStepsTheViewerAndTheSlideShow) {
  Library lib;
  lib.control.Load();
  for (int i = 0; i < 3; ++i) lib.Add(std::string(1, char('a' + i)), i + 1);
  // b's frame is removed, so stepping onto b changes the entry and the label but loads nothing.
  fs::remove(lib.control.Store()->FramePath(1));  // b's frame is gone
  lib.control.HandleLibraryEntry(0, kEntrySelect);
  test::FakeViewer viewer;
  test::FakeSlideShow show;
  std::vector<std::string> log;
  lib.ui.viewer = [&](const Bitmap*, const std::string&, LibraryViewer*& running) {
    running = &viewer;
    viewer.send = [&](intptr_t n) { lib.control.HandleViewerNavigate(n); };
    auto& c = lib.control;
    // The viewer alone stops at the ends.
    c.HandleViewerNavigate(kNavigatePrevious);
    EXPECT_EQ(lib.ui.currentEntry, 0);
    EXPECT_EQ(viewer.indexText, "1/3");
    // At the first entry with no slide show, previous neither wraps nor loads.
    EXPECT_TRUE(viewer.loaded.empty());
    c.HandleViewerNavigate(kNavigateNext);  // to b, whose frame is missing: the picture stays
    EXPECT_EQ(lib.ui.currentEntry, 1);
    EXPECT_EQ(viewer.indexText, "2/3");
    EXPECT_TRUE(viewer.loaded.empty());
    c.HandleViewerNavigate(kNavigateNext);
    ASSERT_EQ(viewer.loaded.size(), 1u);
    EXPECT_TRUE(SamePixels(viewer.loaded.back(), test::MakeTestFrame(64, 48, 3)));
    // At the last entry, next stays there: the viewer alone does not wrap.
    c.HandleViewerNavigate(kNavigateNext);
    EXPECT_EQ(lib.ui.currentEntry, 2);
    EXPECT_EQ(viewer.loaded.size(), 1u);
    EXPECT_EQ(viewer.indexText, "3/3");
    // The slide show wraps, and gets the viewer's picture and label.
    lib.ui.slideShow = [&](const Bitmap& picture, const std::string& text, LibrarySlideShow*& running) {
      EXPECT_TRUE(SamePixels(picture, viewer.ShownPicture()));
      EXPECT_EQ(text, "3/3");
      running = &show;
      // From entry 2, the slide show's next wraps to entry 0 and hands a's picture and label to
      // the slide show.
      c.HandleViewerNavigate(kNavigateViewerNext);  // the slide show's tick
      EXPECT_EQ(lib.ui.currentEntry, 0);
      EXPECT_EQ(show.indexText, "1/3");
      ASSERT_EQ(show.pictures.size(), 1u);
      EXPECT_TRUE(SamePixels(show.pictures.back(), test::MakeTestFrame(64, 48, 1)));
      // Previous from entry 0 wraps back to entry 2 and updates both labels.
      c.HandleViewerNavigate(kNavigateViewerPrevious);
      EXPECT_EQ(lib.ui.currentEntry, 2);
      EXPECT_EQ(show.indexText, "3/3");
      EXPECT_EQ(viewer.indexText, "3/3");
      // Asked while a slide show is running, this does not start a second one: the log below holds
      // a single entry.
      c.HandleViewerNavigate(kNavigateSlideShow);  // one slide show at a time
      log.push_back("slide show");
      running = nullptr;
    };
    c.HandleViewerNavigate(kNavigateSlideShow);
    EXPECT_EQ(lib.control.SlideShow(), nullptr);
    // An unknown navigate code is ignored.
    c.HandleViewerNavigate(7);
    running = nullptr;
  };
  lib.control.HandleLibraryCommand(kLibraryView);
  EXPECT_EQ(log, std::vector<std::string>{"slide show"});
  // After the viewer closes, a, the entry selected before viewing, is current again.
  EXPECT_EQ(lib.ui.currentEntry, 0);
  EXPECT_TRUE(lib.ui.messages.empty());
  // Without a viewer the messages do nothing.
  lib.control.HandleViewerNavigate(kNavigateNext);
  EXPECT_EQ(lib.ui.currentEntry, 0);
}

}  // namespace
}  // namespace vexlo
