#include "app/library/library_index.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <time.h>

#include <filesystem>

#include "app/library/entry_key.h"
#include "support/child_process.h"
#include "support/file_io.h"
#include "support/read_only_folder.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

std::vector<std::string> Names(const LibraryIndex& index) {
  std::vector<std::string> names;
  for (const LibraryEntry& e : index.Entries()) names.push_back(e.Name);
  return names;
}

TEST(LibraryIndex, RowsAreTheSectionsInFileOrderEachWithItsKey) {
  test::TempDir dir;
  const std::string path = dir.Write("library.dat",
                                     "[9f1e0a11]\nName=second\nPath=9f1e0a11.bp\nThumbnail=9f1e0a11.sp\n"
                                     "[hand made]\nPath=old.bmp\n"
                                     "[73bb8c64]\r\nName=abc\r\nPath=73bb8c64.bp\r\nThumbnail=73bb8c64.sp\r\n");
  LibraryIndex index(path);
  ASSERT_FALSE(index.Failed()) << index.Error();
  EXPECT_EQ(Names(index), (std::vector<std::string>{"second", "Untitled", "abc"}));
  EXPECT_EQ(index.Entry(1).Key, "hand made");
  EXPECT_EQ(index.Entry(1).Path, "old.bmp");
  EXPECT_EQ(index.Entry(1).Thumbnail, "");
  EXPECT_EQ(index.Entry(2).Thumbnail, "73bb8c64.sp");
  // Names match byte for byte; section keys as the ini file compares them.
  EXPECT_EQ(index.FindName("abc"), 2);
  EXPECT_EQ(index.FindName("ABC"), -1);
  EXPECT_EQ(index.FindName("Untitled"), 1);
  EXPECT_EQ(index.FindKey("73BB8C64"), 2);
  EXPECT_EQ(index.FindKey("00000000"), -1);
}

TEST(LibraryIndex, EveryChangeIsWrittenAtOnce) {
  test::TempDir dir;
  const std::string path = dir.File("library.dat");
  LibraryIndex index(path);
  EXPECT_FALSE(test::FileExists(path));  // an absent index is an empty one
  EXPECT_EQ(index.Put("abc", "73bb8c64"), 0);
  EXPECT_EQ(test::ReadText(path), "[73bb8c64]\r\nName=abc\r\nPath=73bb8c64.bp\r\nThumbnail=73bb8c64.sp\r\n");
  EXPECT_EQ(index.Put("a", "6b9b9319"), 1);
  EXPECT_EQ(index.Put("abc", "73bb8c64"), 0);  // the same section, rewritten in place
  EXPECT_EQ(Names(LibraryIndex(path)), (std::vector<std::string>{"abc", "a"}));
  index.Erase(0);
  EXPECT_EQ(test::ReadText(path), "[6b9b9319]\r\nName=a\r\nPath=6b9b9319.bp\r\nThumbnail=6b9b9319.sp\r\n");
  index.Put("b", "71c5ea4e");
  index.Clear();
  EXPECT_EQ(index.Count(), 0);
  EXPECT_EQ(LibraryIndex(path).Count(), 0);
  // No temporary file is left beside the index.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"library.dat"});
}

// An index that cannot be read is reported and never written over.
TEST(LibraryIndex, AnUnreadableIndexIsNeverWritten) {
  test::TempDir dir;
  const std::string big(size_t(kMaxLibraryIndexBytes) + 1, ';');
  struct Case {
    const char* name;
    std::function<std::string(const test::TempDir&)> make;  // makes the index, returns its path
  };
  const Case cases[] = {
      {"a folder", [](const test::TempDir& d) {
         std::filesystem::create_directories(d.File("f/library.dat"));
         return d.File("f/library.dat");
       }},
      {"too large", [&](const test::TempDir& d) {
         std::filesystem::create_directories(d.File("g"));
         return d.Write("g/library.dat", big);
       }},
      // Read without waiting for a writer (in a child, so that a wait shows as a hang).
      {"a FIFO", [](const test::TempDir& d) {
         std::filesystem::create_directories(d.File("i"));
         mkfifo(d.File("i/library.dat").c_str(), 0644);
         return d.File("i/library.dat");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make(dir);
    const bool special = !std::filesystem::is_regular_file(path);
    const auto before = special ? std::vector<uint8_t>() : test::ReadBytes(path);
    const test::ChildResult r = test::RunInChild([&] {
      LibraryIndex index(path);
      std::string failures;
      if (!index.Failed()) failures += "not failed; ";
      if (index.Error().find(path) == std::string::npos) failures += "no file name in \"" + index.Error() + "\"; ";
      if (index.Count() != 0) failures += "rows; ";
      for (auto change : {+[](LibraryIndex& i) { i.Put("abc", "73bb8c64"); }, +[](LibraryIndex& i) { i.Clear(); }}) {
        try {
          change(index);
          failures += "written; ";
        } catch (const std::exception&) {
        }
      }
      return failures;
    });
    ASSERT_TRUE(r.Exited()) << r.Describe();
    EXPECT_EQ(r.output, "");
    if (!special) {
      EXPECT_EQ(test::ReadBytes(path), before);
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("f/library.dat")));
  EXPECT_TRUE(std::filesystem::is_fifo(dir.File("i/library.dat")));
  // A file without read permission (root included).
  std::filesystem::create_directories(dir.File("h"));
  const std::string path = dir.Write("h/library.dat", "[73bb8c64]\nName=abc\n");
  chmod(path.c_str(), 0);
  {
    test::ReadOnlyFolder readOnly(dir.File("h"));
    LibraryIndex index(path);
    EXPECT_TRUE(index.Failed());
  }
  chmod(path.c_str(), 0644);
  EXPECT_EQ(test::ReadText(path), "[73bb8c64]\nName=abc\n");
}

TEST(LibraryIndex, AFailedWriteLeavesTheIndexAsItWas) {
  test::TempDir dir;
  const std::string path = dir.File("library.dat");
  LibraryIndex index(path);
  index.Put("abc", "73bb8c64");
  const std::string written = test::ReadText(path);
  {
    test::ReadOnlyFolder readOnly(dir.Path());
    ASSERT_FALSE(readOnly.Writable());
    EXPECT_THROW(index.Put("a", "6b9b9319"), std::exception);
    EXPECT_THROW(index.Erase(0), std::exception);
    EXPECT_THROW(index.Clear(), std::exception);
  }
  EXPECT_EQ(Names(index), std::vector<std::string>{"abc"});
  EXPECT_EQ(test::ReadText(path), written);
  // The failed changes are not written with the next one either.
  index.Put("b", "71c5ea4e");
  EXPECT_EQ(Names(LibraryIndex(path)), (std::vector<std::string>{"abc", "b"}));
}

// A byte order mark before the first section (as some editors save) hides no entry.
TEST(LibraryIndex, AByteOrderMarkHidesNoEntry) {
  test::TempDir dir;
  const std::string path = dir.Write("library.dat",
                                     "\xEF\xBB\xBF[73bb8c64]\r\nName=abc\r\nPath=73bb8c64.bp\r\nThumbnail=73bb8c64.sp\r\n"
                                     "[6b9b9319]\r\nName=a\r\nPath=6b9b9319.bp\r\nThumbnail=6b9b9319.sp\r\n");
  LibraryIndex index(path);
  ASSERT_FALSE(index.Failed()) << index.Error();
  EXPECT_EQ(Names(index), (std::vector<std::string>{"abc", "a"}));
  EXPECT_EQ(index.Entry(0).Path, "73bb8c64.bp");
  EXPECT_EQ(index.FindKey("73bb8c64"), 0);
}

double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// An index under the cap loads in time linear in its size: 16,000 entries (0.94 MB) and
// 104,857 one-line sections (1 MiB) take 0.05 to 0.2 s of CPU each in a release build, under
// 1 s with the sanitizers; read quadratically they took 1.8 s and 120 s.
TEST(LibraryIndex, AFullIndexLoadsInLinearTime) {
  test::TempDir dir;
  std::string entries;
  for (int i = 0; i < 16000; ++i) {
    const std::string name = std::to_string(i), key = EntryKeyOf(name);
    entries += "[" + key + "]\nName=" + name + "\nPath=" + key + ".bp\nThumbnail=" + key + ".sp\n";
  }
  std::string sections;
  while (sections.size() + 10 <= size_t(kMaxLibraryIndexBytes)) {
    char line[24];
    std::snprintf(line, sizeof line, "[%07zx]\n", sections.size() / 10);
    sections += line;
  }
  ASSERT_LE(entries.size(), size_t(kMaxLibraryIndexBytes));
  const std::string entriesPath = dir.Write("entries.dat", entries), sectionsPath = dir.Write("sections.dat", sections);
  const double start = ProcessCpuSeconds();
  LibraryIndex full(entriesPath);
  LibraryIndex many(sectionsPath);
  const double spent = ProcessCpuSeconds() - start;
  ASSERT_EQ(full.Count(), 16000);
  EXPECT_EQ(full.Entry(15999).Name, "15999");
  EXPECT_EQ(full.Entry(15999).Thumbnail, EntryKeyOf("15999") + ".sp");
  EXPECT_EQ(many.Count(), 104857);
  EXPECT_EQ(many.Entry(104856).Name, kUntitledEntryName);
  EXPECT_LT(spent, 10.0);
}

}  // namespace
}  // namespace vexlo
