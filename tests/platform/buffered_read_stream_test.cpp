#include "platform/buffered_read_stream.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/exceptions.h"
#include "platform/graphic.h"
#include "support/file_io.h"
#include "support/read_calls.h"
#include "support/temp_dir.h"

namespace vexlo {
namespace {

std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 131 + (i >> 8) * 7);
  return v;
}

// A memory stream that counts the reads and seeks it is asked for.
class CountingStream : public MemoryStream {
 public:
  using MemoryStream::MemoryStream;
  int64_t Read(void* buffer, int64_t count) override {
    ++reads;
    return MemoryStream::Read(buffer, count);
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    if (!(offset == 0 && origin == SeekOrigin::Current)) ++seeks;
    return MemoryStream::Seek(offset, origin);
  }
  int reads = 0;
  int seeks = 0;
};

// Reads and seeks of every size give what the source itself gives.
TEST(BufferedReadStream, SameBytesAndPositionsAsTheSource) {
  const std::vector<uint8_t> data = Pattern(10000);
  for (int64_t buffer_size : {1, 7, 4096, 65536}) {
    SCOPED_TRACE("buffer " + std::to_string(buffer_size));
    MemoryStream plain(data);
    MemoryStream source(data);
    source.SetPosition(123);
    plain.SetPosition(123);
    BufferedReadStream buffered(source, buffer_size);
    EXPECT_EQ(buffered.Size(), 10000);
    std::mt19937 rng(4242);  // fixed: the walk is a table of cases, not a search
    for (int step = 0; step < 2000; ++step) {
      const int kind = static_cast<int>(rng() % 4);
      if (kind == 0) {
        const int64_t to = static_cast<int64_t>(rng() % 10300);
        EXPECT_EQ(buffered.Seek(to, SeekOrigin::Begin), plain.Seek(to, SeekOrigin::Begin));
      } else if (kind == 1) {
        const int64_t by = static_cast<int64_t>(rng() % 200) - 100;
        if (plain.Position() + by < 0) continue;
        EXPECT_EQ(buffered.Seek(by, SeekOrigin::Current), plain.Seek(by, SeekOrigin::Current));
      } else {
        const int64_t n = kind == 2 ? static_cast<int64_t>(rng() % 9) : static_cast<int64_t>(rng() % 20000);
        std::vector<uint8_t> a(static_cast<size_t>(n)), b(static_cast<size_t>(n));
        const int64_t got = buffered.Read(a.data(), n);
        ASSERT_EQ(got, plain.Read(b.data(), n)) << "step " << step;
        EXPECT_EQ(a, b) << "step " << step;
      }
      ASSERT_EQ(buffered.Position(), plain.Position()) << "step " << step;
    }
    EXPECT_EQ(buffered.Seek(-10, SeekOrigin::End), 9990);
    EXPECT_THROW(buffered.Seek(-1, SeekOrigin::Begin), EStreamError);
  }
}

TEST(BufferedReadStream, SmallReadsCostOneSourceReadPerBuffer) {
  const std::vector<uint8_t> data = Pattern(68000);
  CountingStream source(data);
  BufferedReadStream buffered(source, 65536);
  uint8_t b = 0;
  std::vector<uint8_t> got;
  while (buffered.Read(&b, 1) == 1) got.push_back(b);
  EXPECT_EQ(got, data);
  EXPECT_LE(source.reads, 3);  // two buffers, then the end
  // Stepping back within the buffer asks the source for nothing.
  const int reads = source.reads, seeks = source.seeks;
  buffered.Seek(67990, SeekOrigin::Begin);
  ASSERT_EQ(buffered.Read(&b, 1), 1);
  buffered.Seek(-1, SeekOrigin::Current);
  ASSERT_EQ(buffered.Read(&b, 1), 1);
  EXPECT_EQ(source.reads, reads);
  EXPECT_EQ(source.seeks, seeks);
}

TEST(BufferedReadStream, IsReadOnly) {
  MemoryStream source(Pattern(10));
  BufferedReadStream buffered(source);
  EXPECT_EQ(buffered.Write("x", 1), 0);
  EXPECT_THROW(buffered.WriteBuffer("x", 1), EWriteError);
  EXPECT_THROW(buffered.SetSize(3), EWriteError);
  EXPECT_EQ(source.Data(), Pattern(10));
}

// A picture class that reads its file one byte at a time.
class ByteByByte : public Graphic {
 public:
  const char* ClassName() const override { return "ByteByByte"; }
  std::unique_ptr<Graphic> NewInstance() const override { return std::make_unique<ByteByByte>(); }
  int Width() const override { return 0; }
  int Height() const override { return 0; }
  bool Empty() const override { return bytes.empty(); }
  void LoadFromStream(Stream& s) override {
    uint8_t b = 0;
    while (s.Read(&b, 1) == 1) {
      bytes.push_back(b);
      s.Position();
    }
  }
  void SaveToStream(Stream&) override {}
  void Draw(Bitmap&, const Rect&) override {}
  std::vector<uint8_t> bytes;
};

// Every picture class loads its files through LoadFromFile: a 68,000-byte file read a
// byte at a time takes a few system calls, not one per byte.
TEST(GraphicLoadFromFile, ReadsThroughABuffer) {
  if (vexlo::test::ReadSystemCalls() < 0) GTEST_SKIP() << "no read counts in /proc/self/io";
  test::TempDir dir;
  const std::string path = dir.File("bytes.bin");
  test::WriteBytes(path, Pattern(68000));
  ByteByByte g;
  const int64_t before = vexlo::test::ReadSystemCalls();
  g.LoadFromFile(path);
  const int64_t calls = vexlo::test::ReadSystemCalls() - before;
  EXPECT_EQ(g.bytes, Pattern(68000));
  EXPECT_LT(calls, 20);
}

}  // namespace
}  // namespace vexlo
