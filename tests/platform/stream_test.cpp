/*
 * Checks MemoryStream and FileStream through the shared Stream calls: little-endian reads and
 * writes, seeking, short reads that return a count, exact reads that throw EReadError, and the
 * errors raised on open. In Create mode a FileStream writes a hidden temporary beside the target
 * and replaces the target only on Commit. WriteFileReplacing builds on that, so an exception, a
 * file-size limit or a full disk leaves the old file, or none, and no temporary.
 * ReplacedFileOfTemporary maps a temporary's name back to the file it replaces.
 */
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/exceptions.h"
#include "support/file_io.h"
#include "support/small_file_system.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

TEST(MemoryStream, ReadWriteSeek) {
  MemoryStream ms;
  // 0x04030201 stored little-endian gives bytes 1, 2, 3, 4, so two ReadU8 calls return 1 and 2,
  // and ReadU16LE reads bytes 3 and 4 as 0x0403.
  ms.WriteU32LE(0x04030201);
  ms.WriteU16LE(0x0605);
  EXPECT_EQ(ms.Size(), 6);
  EXPECT_EQ(ms.Position(), 6);
  ms.SetPosition(0);
  EXPECT_EQ(ms.ReadU8(), 1);
  EXPECT_EQ(ms.ReadU8(), 2);
  EXPECT_EQ(ms.ReadU16LE(), 0x0403);
  // Seek returns the new position: End - 1 in a 6-byte stream is 5. After byte 6 is read, Read
  // returns 0 at the end rather than throwing.
  EXPECT_EQ(ms.Seek(-1, SeekOrigin::End), 5);
  EXPECT_EQ(ms.ReadU8(), 6);
  uint8_t b[4];
  EXPECT_EQ(ms.Read(b, 4), 0);
  // Seven back from the end of six bytes is before the start, which throws EStreamError.
  EXPECT_THROW(ms.Seek(-7, SeekOrigin::End), EStreamError);
  // Writing past the end fills the gap with zeros.
  ms.SetPosition(8);
  ms.WriteU8(9);
  EXPECT_EQ(ms.Size(), 9);
  EXPECT_EQ(ms.Data()[6], 0);
  EXPECT_EQ(ms.Data()[7], 0);
}

TEST(MemoryStream, ExactReadThrowsOnShortData) {
  MemoryStream ms(std::vector<uint8_t>{1, 2, 3});
  uint8_t buf[4];
  // Read returns what it could get, 3 of 4, while ReadBuffer and ReadU32LE need the full count and
  // throw EReadError.
  EXPECT_EQ(ms.Read(buf, 4), 3);
  ms.SetPosition(0);
  EXPECT_THROW(ms.ReadBuffer(buf, 4), EReadError);
  ms.SetPosition(1);
  EXPECT_THROW(ms.ReadU32LE(), EReadError);
}

// The first stream is destroyed without Commit, so the original 8 bytes remain; only the committed
// second stream replaces them.
TEST(FileStream, CreateReplacesOnlyOnCommit) {
  test::TempDir dir;
  const std::string path = dir.File("a.bin");
  test::WriteBytes(path, {1, 2, 3, 4, 5, 6, 7, 8});
  {
    FileStream fs(path, FileMode::Create);
    fs.WriteBuffer("xy", 2);
    // Not committed: the old file stays whole.
  }
  EXPECT_EQ(test::ReadBytes(path), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  {
    FileStream fs(path, FileMode::Create);
    fs.WriteBuffer("xy", 2);
    fs.Commit();
  }
  EXPECT_EQ(test::ReadBytes(path), (std::vector<uint8_t>{'x', 'y'}));
  // No temporary files are left behind.
  int count = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.Path())) count += e.is_regular_file();
  EXPECT_EQ(count, 1);
}

TEST(FileStream, WriteFileReplacingKeepsOldFileOnException) {
  test::TempDir dir;
  const std::string path = dir.File("b.bin");
  test::WriteBytes(path, {9, 9});
  // The callback's exception passes through WriteFileReplacing, and the target keeps its old two
  // bytes.
  EXPECT_THROW(WriteFileReplacing(path,
                                  [](Stream& s) {
                                    s.WriteBuffer("abc", 3);
                                    throw EWriteError("fail");
                                  }),
               EWriteError);
  EXPECT_EQ(test::ReadBytes(path), (std::vector<uint8_t>{9, 9}));
}

TEST(FileStream, OpenErrors) {
  test::TempDir dir;
  EXPECT_THROW(FileStream(dir.File("missing"), FileMode::OpenRead), EFOpenError);
  EXPECT_THROW(FileStream(dir.File("no/such/dir/x"), FileMode::Create), EFCreateError);
  // A directory opened for reading is EFOpenError too, while Create under missing folders gives
  // EFCreateError.
  EXPECT_THROW(FileStream(dir.Path().string(), FileMode::OpenRead), EFOpenError);
}

TEST(FileStream, ReadSeekSize) {
  test::TempDir dir;
  const std::string path = dir.File("c.bin");
  test::WriteBytes(path, {1, 2, 3, 4, 5});
  FileStream fs(path, FileMode::OpenRead);
  EXPECT_EQ(fs.Size(), 5);
  fs.Seek(2, SeekOrigin::Begin);
  EXPECT_EQ(fs.ReadU8(), 3);
  EXPECT_EQ(fs.Remaining(), 2);
  uint8_t buf[8];
  // Two bytes remain, so an exact read of three throws; Write on a read-only stream reports 0
  // bytes written instead of throwing.
  EXPECT_THROW(fs.ReadBuffer(buf, 3), EReadError);
  EXPECT_EQ(fs.Write(buf, 1), 0);  // read-only
}

// A write cut short by the file-size limit raises and leaves no file.
TEST(FileStream, ShortWriteUnderFileSizeLimitRaisesAndLeavesNoFile) {
  test::TempDir dir;
  const std::string path = dir.File("big.bin");
  // The limit is set in a forked child so it does not bind the test process; the exit code reports
  // the outcome: 0 for EWriteError, 2 for success, 3 for any other exception.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // With SIGXFSZ ignored, a write past the 4096-byte limit fails with an error instead of
    // killing the child.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl {4096, 4096};
    setrlimit(RLIMIT_FSIZE, &rl);
    std::vector<uint8_t> data(100000, 0x5A);
    int code = 1;
    try {
      WriteFileReplacing(path, [&](Stream& s) { s.WriteBuffer(data.data(), int64_t(data.size())); });
      code = 2;  // reported success
    } catch (const EWriteError&) {
      code = 0;
    } catch (...) {
      code = 3;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(path));
  // The folder must be empty as well, so no temporary is left behind either.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A full disk: the message names the file and gives the system's reason; the old file
// stays and no temporary is left.
TEST(FileStream, AFullDiskNamesTheFileAndTheReason) {
  test::TempDir dir;
  const std::string folder = dir.File("small");
  std::filesystem::create_directory(folder);
  const std::string path = folder + "/picture.bmp";
  // OnSmallFileSystem runs the body on a 64 KiB file system at folder and returns its string, or
  // nothing if no such mount can be made, which skips the test; 256 KiB cannot fit, so the write
  // fails with ENOSPC.
  const std::optional<std::string> r = test::OnSmallFileSystem(folder, 64 * 1024, [&] {
    test::WriteText(path, "old");
    std::string message = "no error";
    try {
      const std::vector<uint8_t> data(256 * 1024, 0x5A);
      WriteFileReplacing(path, [&](Stream& s) { s.WriteBuffer(data.data(), int64_t(data.size())); });
    } catch (const EWriteError& e) {
      message = e.what();
    }
    std::string files;
    for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.path().filename().string() + " ";
    // Joins the message, the folder's entries and the target's text so one comparison checks all
    // three.
    return message + "|" + files + "|" + test::ReadText(path);
  });
  if (!r) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(*r, "Cannot write file \"" + path + "\". " + std::strerror(ENOSPC) + "|picture.bmp |old");
}

TEST(FileStream, TemporaryNamesLeadBackToTheirFile) {
  const struct {
    const char* name;
    const char* file;
  } cases[] = {
      {".library.dat.Ab12Cd", "library.dat"}, {".73bb8c64.bp.x9Y8z7", "73bb8c64.bp"}, {"..x.ZZZZZZ", ".x"},
      {".a.000000", "a"},                     {".library.dat.Ab12C", ""},          {".library.dat.Ab12Cd!", ""},
      {"library.dat.Ab12Cd", ""},              {"..Ab12Cd", ""},                    {".library.dat_Ab12Cd", ""},
      {".library.dat.Ab-2Cd", ""},             {"", ""},                            {".", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplacedFileOfTemporary(c.name), c.file) << c.name;
  // The name of a real temporary, while a Create stream is open.
  test::TempDir dir;
  // While the Create stream is open its temporary is the folder's only entry, so that real name
  // must map back to frame.bp.
  FileStream fs(dir.File("frame.bp"), FileMode::Create);
  const std::vector<std::string> entries = dir.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(ReplacedFileOfTemporary(entries[0]), "frame.bp") << entries[0];
}

}  // namespace
}  // namespace vexlo
