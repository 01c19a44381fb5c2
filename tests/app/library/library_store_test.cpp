#include "app/library/library_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <sstream>

#include "app/common/image_name_rule.h"
#include "app/common/smooth_resize.h"
#include "app/library/entry_key.h"
#include "support/test_frame.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "support/child_process.h"
#include "support/file_io.h"
#include "support/read_only_folder.h"
#include "support/small_file_system.h"
#include "support/syscall_trace.h"

namespace vexlo {
namespace {

using Kind = LibraryStore::Target::Kind;

// A photos folder in a fresh temporary folder.
struct Photos {
  Photos() { std::filesystem::create_directories(Folder()); }
  std::string Folder() const { return dir.File("photos"); }
  std::string In(const std::string& name) const { return dir.File("photos/" + name); }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  test::TempDir dir;
};

int StoreFrame(LibraryStore& store, const std::string& name, Bitmap frame) {
  Bitmap thumbnail;
  return store.Store(store.TargetOf(name), name, frame, thumbnail);
}

// The pixels of a BMP file as ImageMagick reads them, as R, G, B bytes.
std::string PixelsOf(const std::string& path) {
  return test::RunTool("convert " + test::ShellQuote("bmp:" + path) + " -depth 8 rgb:-").output;
}

std::string PixelsOf(const Bitmap& bitmap) {
  std::string rgb;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      const uint8_t* p = bitmap.ScanLine(y) + 3 * x;
      rgb += {char(p[2]), char(p[1]), char(p[0])};
    }
  return rgb;
}

// "abc": the section 73bb8c64 with Name, Path and Thumbnail in this order, a 720 x 576
// frame and a 198 x 158 thumbnail, both 24-bit BMP files, read back by other tools.
TEST(LibraryStore, StoringAbcWritesTheSectionTheFrameAndTheThumbnail) {
  Photos photos;
  for (const char* tool : {"python3", "file", "identify", "convert"})
    ASSERT_TRUE(test::HaveTool(tool)) << tool << " missing (scripts/deps.sh installs it)";
  const Bitmap frame = test::MakeTestFrame(720, 576, 1);
  LibraryStore store(photos.Folder());
  const LibraryStore::Target target = store.TargetOf("abc");
  ASSERT_EQ(target.kind, Kind::NewEntry) << target.message;
  EXPECT_EQ(target.key, "73bb8c64");
  Bitmap capture = frame, thumbnail;
  EXPECT_EQ(store.Store(target, "abc", capture, thumbnail), 0);
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"73bb8c64.bp", "73bb8c64.sp", "library.dat"}));

  const std::string sections = test::RunTool(
      "python3 -c 'import configparser, sys\n"
      "c = configparser.ConfigParser(interpolation=None)\n"
      "c.optionxform = str\n"
      "c.read(sys.argv[1])\n"
      "print([(s, list(c[s].items())) for s in c.sections()])' " +
      test::ShellQuote(photos.In("library.dat"))).output;
  EXPECT_EQ(sections, "[('73bb8c64', [('Name', 'abc'), ('Path', '73bb8c64.bp'), ('Thumbnail', '73bb8c64.sp')])]\n");

  const std::string framePath = photos.In("73bb8c64.bp"), thumbnailPath = photos.In("73bb8c64.sp");
  EXPECT_EQ(std::filesystem::file_size(framePath), 1244214u);
  EXPECT_EQ(std::filesystem::file_size(thumbnailPath), 94222u);
  for (auto [path, size] : {std::pair{framePath, "720 x 576 x 24"}, std::pair{thumbnailPath, "198 x 158 x 24"}}) {
    const std::string type = test::RunTool("file -b " + test::ShellQuote(path)).output;
    EXPECT_NE(type.find("PC bitmap"), std::string::npos) << type;
    EXPECT_NE(type.find(size), std::string::npos) << type;
  }
  // BMP3: the Windows 3.x format, a 40-byte information header.
  EXPECT_EQ(test::RunTool("identify -format '%m %w %h %z %[type]' " + test::ShellQuote("bmp:" + framePath)).output,
            "BMP3 720 576 8 TrueColor");
  EXPECT_EQ(test::RunTool("identify -format '%m %w %h %z' " + test::ShellQuote("bmp:" + thumbnailPath)).output,
            "BMP3 198 158 8");
  EXPECT_EQ(PixelsOf(framePath), PixelsOf(frame));
  Bitmap expected(198, 158, PixelFormat::pf24bit);
  SmoothResize(frame, expected);
  EXPECT_EQ(PixelsOf(thumbnailPath), PixelsOf(expected));
  EXPECT_EQ(PixelsOf(thumbnail), PixelsOf(expected));  // the window's ThumbnailBitmap

  // Read again: one row, its files named by the index.
  LibraryStore again(photos.Folder());
  ASSERT_EQ(again.Count(), 1);
  EXPECT_EQ(again.Index().Entry(0).Name, "abc");
  EXPECT_EQ(again.FramePath(0), framePath);
  EXPECT_EQ(again.ThumbnailPath(0), thumbnailPath);
}

TEST(LibraryStore, ThumbnailHeightFollowsTheFrame) {
  Photos photos;
  LibraryStore store(photos.Folder());
  Bitmap frame = test::MakeTestFrame(720, 480), thumbnail;
  store.Store(store.TargetOf("ntsc"), "ntsc", frame, thumbnail);
  EXPECT_EQ(thumbnail.Width(), 198);
  EXPECT_EQ(thumbnail.Height(), 132);
  Bitmap loaded;
  loaded.LoadFromFile(store.ThumbnailPath(0));
  EXPECT_EQ(loaded.Height(), 132);
  EXPECT_EQ(loaded.GetPixelFormat(), PixelFormat::pf24bit);
}

TEST(LibraryStore, TargetsOfNames) {
  Photos photos;
  test::WriteText(photos.In("library.dat"),
                  "[73bb8c64]\nName=other\nPath=73bb8c64.bp\nThumbnail=73bb8c64.sp\n"
                  "[deadbeef]\nPath=deadbeef.bp\n"
                  "[../up]\nName=evil\n"
                  "[6b9b9319]\nName=a\n");
  LibraryStore store(photos.Folder());
  const struct {
    const char* name;
    Kind kind;
    int row;
    const char* key;
  } cases[] = {
      {"a", Kind::ExistingEntry, 3, "6b9b9319"},
      {"A", Kind::NewEntry, -1, "00000000"},  // key filled in below
      {"Untitled", Kind::ExistingEntry, 1, "deadbeef"},  // the row keeps its own section key
      {"abc", Kind::Refused, -1, ""},    // 73bb8c64 files "other"
      {"evil", Kind::Refused, -1, ""},   // its key would put files outside the folder
      {"", Kind::Refused, -1, ""},
      {"two\nlines", Kind::Refused, -1, ""},
      {"tab\there", Kind::Refused, -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LibraryStore::Target t = store.TargetOf(c.name);
    EXPECT_EQ(t.kind, c.kind) << t.message;
    if (c.kind == Kind::ExistingEntry) {
      EXPECT_EQ(t.row, c.row);
      EXPECT_EQ(t.key, c.key);
    } else if (c.kind == Kind::NewEntry) {
      EXPECT_EQ(t.key, EntryKeyOf(c.name));
    } else {
      EXPECT_FALSE(t.message.empty());
    }
  }
  EXPECT_EQ(store.TargetOf("abc").message, KeyInUseText("abc", "other"));
  EXPECT_EQ(store.TargetOf("").message, kInvalidImageNameText);
  // A refused target stores nothing.
  Bitmap frame = test::MakeTestFrame(64, 48), thumbnail;
  EXPECT_THROW(store.Store(store.TargetOf("abc"), "abc", frame, thumbnail), std::exception);
  EXPECT_EQ(photos.Files(), std::vector<std::string>{"library.dat"});
}

TEST(LibraryStore, OverwritingReplacesTheFilesOfTheSameRow) {
  Photos photos;
  LibraryStore store(photos.Folder());
  EXPECT_EQ(StoreFrame(store, "abc", test::MakeTestFrame(64, 48, 1)), 0);
  EXPECT_EQ(StoreFrame(store, "b", test::MakeTestFrame(64, 48, 2)), 1);
  const Bitmap second = test::MakeTestFrame(64, 48, 3);
  ASSERT_EQ(store.TargetOf("abc").kind, Kind::ExistingEntry);
  EXPECT_EQ(StoreFrame(store, "abc", second), 0);
  EXPECT_EQ(store.Count(), 2);
  Bitmap loaded;
  loaded.LoadFromFile(photos.In("73bb8c64.bp"));
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(second));
  // An "Untitled" row is replaced under its own section, which stays its own.
  test::WriteText(photos.In("library.dat"), "[deadbeef]\nPath=deadbeef.bp\nThumbnail=deadbeef.sp\n");
  LibraryStore handMade(photos.Folder());
  EXPECT_EQ(StoreFrame(handMade, "Untitled", second), 0);
  EXPECT_EQ(handMade.Count(), 1);
  EXPECT_TRUE(IsExistingFile(photos.In("deadbeef.bp")));
  EXPECT_EQ(LibraryStore(photos.Folder()).Index().Entry(0).Key, "deadbeef");
}

TEST(LibraryStore, ValuesOutsideTheFolderAreNeverOpenedOrDeleted) {
  Photos photos;
  const std::string victim = photos.dir.Write("victim", "keep me");
  const std::string absolute = photos.dir.Write("absolute", "keep me too");
  test::WriteText(photos.In("library.dat"),
                  "[73bb8c64]\nName=abc\nPath=../victim\nThumbnail=" + absolute + "\n"
                  "[6b9b9319]\nName=a\nPath=..\\victim\nThumbnail=.\n"
                  "[1f3515ee]\nName=b\nPath=1f3515ee.bp\nThumbnail=1f3515ee.sp\n");
  test::WriteText(photos.In("1f3515ee.bp"), "x");
  LibraryStore store(photos.Folder());
  ASSERT_EQ(store.Count(), 3);
  for (int row : {0, 1}) {
    EXPECT_EQ(store.FramePath(row), "");
    EXPECT_EQ(store.ThumbnailPath(row), "");
  }
  store.Delete(0);
  EXPECT_TRUE(IsExistingFile(victim));
  EXPECT_TRUE(IsExistingFile(absolute));
  store.Clear();
  EXPECT_TRUE(IsExistingFile(victim));
  EXPECT_TRUE(IsExistingFile(absolute));
  EXPECT_FALSE(IsExistingFile(photos.In("1f3515ee.bp")));  // a file of its own goes
  EXPECT_EQ(LibraryStore(photos.Folder()).Count(), 0);
}

TEST(LibraryStore, DeleteRemovesTheFilesThatExist) {
  Photos photos;
  LibraryStore store(photos.Folder());
  StoreFrame(store, "abc", test::MakeTestFrame(64, 48));
  StoreFrame(store, "a", test::MakeTestFrame(64, 48));
  std::filesystem::remove(photos.In("6b9b9319.sp"));  // a missing file is skipped
  store.Delete(1);
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"73bb8c64.bp", "73bb8c64.sp", "library.dat"}));
  store.Delete(0);
  EXPECT_EQ(photos.Files(), std::vector<std::string>{"library.dat"});
  EXPECT_EQ(LibraryStore(photos.Folder()).Count(), 0);
}

TEST(LibraryStore, AFailedStoreLeavesNothing) {
  Photos photos;
  Bitmap frame = test::MakeTestFrame(64, 48), thumbnail;
  {
    // No folder: the program never makes it.
    LibraryStore store(photos.dir.File("none"));
    EXPECT_THROW(store.Store(store.TargetOf("abc"), "abc", frame, thumbnail), EFCreateError);
    EXPECT_EQ(store.Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(photos.dir.File("none")));
  }
  LibraryStore store(photos.Folder());
  StoreFrame(store, "a", frame);
  const std::string index = test::ReadText(photos.In("library.dat"));
  {
    test::ReadOnlyFolder readOnly(photos.Folder());
    EXPECT_THROW(store.Store(store.TargetOf("abc"), "abc", frame, thumbnail), std::exception);
  }
  EXPECT_EQ(store.Count(), 1);
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"6b9b9319.bp", "6b9b9319.sp", "library.dat"}));
  // The index cannot be replaced (a folder holds its name): both new pictures go again.
  std::filesystem::remove(photos.In("library.dat"));
  std::filesystem::create_directories(photos.In("library.dat/x"));
  EXPECT_THROW(store.Store(store.TargetOf("abc"), "abc", frame, thumbnail), std::exception);
  EXPECT_EQ(store.Count(), 1);
  EXPECT_FALSE(std::filesystem::exists(photos.In("73bb8c64.bp")));
  EXPECT_FALSE(std::filesystem::exists(photos.In("73bb8c64.sp")));
  std::filesystem::remove_all(photos.In("library.dat"));
  test::WriteText(photos.In("library.dat"), index);
}

// Every store is on disk when it returns: a process killed right then keeps its entry.
TEST(LibraryStore, AStoreKilledRightAfterItReturnsKeepsTheEntry) {
  Photos photos;
  const Bitmap frame = test::MakeTestFrame(720, 576, 4);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    LibraryStore store(photos.Folder());
    Bitmap capture = frame, thumbnail;
    try {
      store.Store(store.TargetOf("abc"), "abc", capture, thumbnail);
    } catch (...) {
      _exit(1);
    }
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
  LibraryStore store(photos.Folder());
  ASSERT_EQ(store.Count(), 1);
  EXPECT_EQ(store.Index().Entry(0).Name, "abc");
  Bitmap loaded;
  loaded.LoadFromFile(store.FramePath(0));
  EXPECT_EQ(PixelsOf(loaded), PixelsOf(frame));
  // Nothing half-written is left behind.
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"73bb8c64.bp", "73bb8c64.sp", "library.dat"}));
}

// Missing and unreadable picture files alike count as no picture; nothing throws.
TEST(LibraryStore, PictureFilesThatCannotBeReadCountAsMissing) {
  test::TempDir dir;
  const Bitmap frame = test::MakeTestFrame(30, 20, 6);
  Bitmap(frame).SaveToFile(dir.File("good.bp"));
  std::vector<uint8_t> bytes = test::ReadBytes(dir.File("good.bp"));
  ASSERT_GT(bytes.size(), 100u);
  test::WriteBytes(dir.File("truncated.bp"), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));
  std::vector<uint8_t> huge = bytes;
  huge[18] = huge[19] = huge[20] = 0x7F;  // a width of 8 million pixels
  test::WriteBytes(dir.File("huge.bp"), huge);
  test::WriteText(dir.File("text.bp"), "BM this is no bitmap");
  test::WriteText(dir.File("empty.bp"), "");
  std::filesystem::create_directory(dir.File("folder.bp"));

  const std::optional<Bitmap> good = ReadLibraryPicture(dir.File("good.bp"));
  ASSERT_TRUE(good.has_value());
  EXPECT_EQ(good->GetPixelFormat(), frame.GetPixelFormat());
  EXPECT_EQ(PixelsOf(*good), PixelsOf(frame));
  for (const char* name : {"truncated.bp", "huge.bp", "text.bp", "empty.bp", "folder.bp", "missing.bp", ""}) {
    EXPECT_NO_THROW(EXPECT_EQ(ReadLibraryPicture(name[0] ? dir.File(name) : ""), std::nullopt) << name);
  }
}

std::vector<std::string> Names(const LibraryStore& store) {
  std::vector<std::string> names;
  for (const LibraryEntry& e : store.Index().Entries()) names.push_back(e.Name);
  return names;
}

// A row deletes only what is its own: never the index or the placeholder, nor a file that
// another row names too.
TEST(LibraryStore, DeleteRemovesOnlyTheRowsOwnFiles) {
  Photos photos;
  const std::string index =
      "[73bb8c64]\nName=abc\nPath=73bb8c64.bp\nThumbnail=73bb8c64.sp\n"
      "[deadbeef]\nName=evil\nPath=library.dat\nThumbnail=default.bmp\n"
      "[6b9b9319]\nName=a\nPath=73bb8c64.bp\nThumbnail=6b9b9319.sp\n"
      "[71c5ea4e]\nName=b\nPath=71c5ea4e.bp\nThumbnail=73bb8c64.sp\n";
  test::WriteText(photos.In("library.dat"), index);
  for (const char* name : {"73bb8c64.bp", "73bb8c64.sp", "6b9b9319.sp", "71c5ea4e.bp", "default.bmp"})
    test::WriteText(photos.In(name), name);
  LibraryStore store(photos.Folder());
  ASSERT_EQ(store.Count(), 4);
  store.Delete(1);  // "evil": the index and the placeholder stay
  EXPECT_EQ(Names(LibraryStore(photos.Folder())), (std::vector<std::string>{"abc", "a", "b"}));
  EXPECT_EQ(test::ReadText(photos.In("default.bmp")), "default.bmp");
  store.Delete(1);  // "a": its thumbnail goes, abc's frame stays
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"71c5ea4e.bp", "73bb8c64.bp", "73bb8c64.sp", "default.bmp",
                                                      "library.dat"}));
  store.Delete(1);  // "b": its frame goes, abc's thumbnail stays
  EXPECT_EQ(photos.Files(),
            (std::vector<std::string>{"73bb8c64.bp", "73bb8c64.sp", "default.bmp", "library.dat"}));
  store.Delete(0);  // abc: its files are its own now
  EXPECT_EQ(photos.Files(), (std::vector<std::string>{"default.bmp", "library.dat"}));
  EXPECT_EQ(LibraryStore(photos.Folder()).Count(), 0);
}

// Clear removes every row's files and the entry files no row named (a killed store's),
// but never the index, the placeholder or other files of the folder.
TEST(LibraryStore, ClearKeepsTheLibrarysOwnFilesAndRemovesOrphanEntryFiles) {
  Photos photos;
  test::WriteText(photos.In("library.dat"),
                  "[deadbeef]\nName=evil\nPath=library.dat\nThumbnail=default.bmp\n"
                  "[6b9b9319]\nName=a\nPath=6b9b9319.bp\nThumbnail=old.bmp\n");
  const std::vector<std::string> kept = {"ABCDEF12.bp", "default.bmp", "library.dat", "notes.txt", "x1234567.sp",
                                         "73bb8c64.bmp", "73bb8c64.bp.bak"};
  for (const char* name : {"6b9b9319.bp", "old.bmp", "12345678.bp", "0badf00d.sp", "ABCDEF12.bp", "default.bmp",
                           "notes.txt", "x1234567.sp", "73bb8c64.bmp", "73bb8c64.bp.bak"})
    test::WriteText(photos.In(name), "x");
  std::filesystem::create_directory(photos.In("87654321.sp"));
  LibraryStore store(photos.Folder());
  store.Clear();
  std::vector<std::string> expected = kept;
  expected.push_back("87654321.sp");  // a folder
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(photos.Files(), expected);
  EXPECT_EQ(LibraryStore(photos.Folder()).Count(), 0);
}

// Temporaries that a killed store or index write left are removed when the library loads;
// nothing else is, not even a folder or a link of such a name.
TEST(LibraryStore, LeftoverTemporariesGoWhenTheLibraryLoads) {
  Photos photos;
  {
    LibraryStore store(photos.Folder());
    StoreFrame(store, "a", test::MakeTestFrame(64, 48));
  }
  const std::vector<std::string> leftovers = {".library.dat.Ab12Cd", ".73bb8c64.bp.x9Y8z7", ".73bb8c64.sp.QWERTY",
                                              ".deadbeef.bp.000000"};
  const std::vector<std::string> others = {".notes.txt.Ab12Cd", ".library.dat.Ab12C", "library.dat.Ab12Cd",
                                           ".library.dat.bak", ".options.dat.Ab12Cd", ".bp.Ab12Cd", "default.bmp"};
  for (const auto& name : leftovers) test::WriteText(photos.In(name), "half written");
  for (const auto& name : others) test::WriteText(photos.In(name), "keep");
  std::filesystem::create_directory(photos.In(".12345678.bp.Folder"));
  std::filesystem::create_symlink("default.bmp", photos.In(".12345678.sp.Linked"));
  LibraryStore store(photos.Folder());
  EXPECT_EQ(Names(store), std::vector<std::string>{"a"});
  std::vector<std::string> expected = others;
  for (const char* name : {"6b9b9319.bp", "6b9b9319.sp", "library.dat", ".12345678.bp.Folder", ".12345678.sp.Linked"})
    expected.push_back(name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(photos.Files(), expected);
}

// Where a store is killed: before one of its three renames (frame, thumbnail, index) or
// after it returned.
struct KillPoint {
  const char* name;
  int renamesBefore;  // renames done when the process is killed; 3: after the store returned
};

void PrintTo(const KillPoint& point, std::ostream* os) { *os << point.name; }

class LibraryStoreKilled : public ::testing::TestWithParam<KillPoint> {};

int gRenamesLeft = 0;

void KillAtRename(const std::string&) {
  if (gRenamesLeft-- == 0) kill(getpid(), SIGKILL);
}

// The library afterwards loads, lists exactly the committed entries and holds no
// temporary; Clear then leaves only the index.
TEST_P(LibraryStoreKilled, LeavesTheCommittedEntriesAndNoTemporary) {
  const KillPoint point = GetParam();
  Photos photos;
  {
    LibraryStore store(photos.Folder());
    StoreFrame(store, "a", test::MakeTestFrame(64, 48, 1));
  }
  const std::string indexBefore = test::ReadText(photos.In("library.dat"));
  const Bitmap frame = test::MakeTestFrame(720, 576, 4);
  const test::ChildResult r = test::RunInChild([&]() -> std::string {
    LibraryStore store(photos.Folder());
    gRenamesLeft = point.renamesBefore;
    SetBeforeRenameHook(KillAtRename);
    StoreFrame(store, "abc", frame);
    kill(getpid(), SIGKILL);
    return "not killed";
  });
  ASSERT_TRUE(r.KilledBy(SIGKILL)) << r.Describe() << " " << r.output;

  LibraryStore store(photos.Folder());
  const bool committed = point.renamesBefore == 3;
  EXPECT_EQ(Names(store), committed ? (std::vector<std::string>{"a", "abc"}) : std::vector<std::string>{"a"});
  std::vector<std::string> expected = {"6b9b9319.bp", "6b9b9319.sp", "library.dat"};
  if (point.renamesBefore >= 1) expected.push_back("73bb8c64.bp");
  if (point.renamesBefore >= 2) expected.push_back("73bb8c64.sp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(photos.Files(), expected);
  if (committed) {
    Bitmap loaded;
    loaded.LoadFromFile(store.FramePath(1));
    EXPECT_EQ(PixelsOf(loaded), PixelsOf(frame));
  } else {
    EXPECT_EQ(test::ReadText(photos.In("library.dat")), indexBefore);
  }
  store.Clear();
  EXPECT_EQ(photos.Files(), std::vector<std::string>{"library.dat"});
}

INSTANTIATE_TEST_SUITE_P(AtEachStep, LibraryStoreKilled,
                         ::testing::Values(KillPoint{"BeforeFrameRename", 0}, KillPoint{"BeforeThumbnailRename", 1},
                                           KillPoint{"BeforeIndexRename", 2}, KillPoint{"AfterStore", 3}),
                         [](const ::testing::TestParamInfo<KillPoint>& info) { return std::string(info.param.name); });

// Every rename of a store is followed by a flush of the folder, so that a power failure
// does not lose the new names (strace shows the calls).
TEST(LibraryStore, TheFolderIsFlushedAfterEveryRename) {
  Photos photos;
  const std::string folder = std::filesystem::canonical(photos.Folder()).string();
  const std::optional<std::string> trace = test::TraceSystemCalls("fsync,rename,renameat,renameat2", [&] {
    LibraryStore store(photos.Folder());
    StoreFrame(store, "abc", test::MakeTestFrame(64, 48));
  });
  if (!trace) GTEST_SKIP() << "strace cannot trace here";
  std::istringstream lines(*trace);
  std::string line;
  int renames = 0, unflushed = 0;
  bool pending = false;  // a rename not yet followed by a flush of the folder
  while (std::getline(lines, line)) {
    if (line.rfind("rename", 0) == 0 && line.find(") = 0") != std::string::npos) {
      unflushed += pending;
      pending = true;
      ++renames;
    } else if (line.rfind("fsync(", 0) == 0 && line.find("<" + folder + ">) = 0") != std::string::npos) {
      pending = false;
    }
  }
  unflushed += pending;
  EXPECT_EQ(renames, 3) << *trace;
  EXPECT_EQ(unflushed, 0) << *trace;
}

// A full disk: the message names the file and the system's reason, and the store leaves
// the library as it was.
TEST(LibraryStore, AFullDiskNamesTheFileAndTheReason) {
  Photos photos;
  const std::optional<std::string> r = test::OnSmallFileSystem(photos.Folder(), 256 * 1024, [&] {
    LibraryStore store(photos.Folder());
    StoreFrame(store, "a", test::MakeTestFrame(64, 48));
    std::string message = "stored";
    try {
      StoreFrame(store, "abc", test::MakeTestFrame(720, 576));
    } catch (const std::exception& e) {
      message = e.what();
    }
    std::string files;
    for (const std::string& f : photos.Files()) files += f + " ";
    return message + "|" + files + "|" + std::to_string(LibraryStore(photos.Folder()).Count());
  });
  if (!r) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(*r, "Cannot write file \"" + photos.In("73bb8c64.bp") + "\". " + std::strerror(ENOSPC) +
                    "|6b9b9319.bp 6b9b9319.sp library.dat |1");
}

}  // namespace
}  // namespace vexlo
