/*
 * Unit tests of the PNG chunk classes: the registry that maps four-letter types to classes, the
 * base framing that saves and loads a chunk with CRC and length checks, and the data layouts of
 * the gAMA, tIME, tEXt and zTXt chunks. The zlib buffer helpers and their limit on inflated size
 * are tested too. Each test starts from a freshly registered standard class list and frees it
 * afterwards, so registry state does not carry from one test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/png/chunk_gama.h"
#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_iend.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_registry.h"
#include "formats/png/chunk_text.h"
#include "formats/png/chunk_time.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_crc.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "formats/png/zlib_buffer.h"
#include "platform/stream.h"
#include "png_test_util.h"

namespace vexlo {
namespace {

class PngChunks : public ::testing::Test {
 protected:
  void SetUp() override {
    // Freeing first makes the list exactly the standard set, which the order and size check
    // depends on.
    FreeChunkClasses();
    RegisterStandardChunks();
  }
  void TearDown() override { FreeChunkClasses(); }

  // Serialises a chunk through SaveChunk into a memory stream: length, type, data and CRC.
  std::vector<uint8_t> Saved(TChunk& chunk) {
    MemoryStream ms;
    chunk.SaveChunk(ms);
    return ms.Data();
  }

  // The bytes after a chunk's length and type, for LoadChunk.
  static MemoryStream Body(const std::vector<uint8_t>& data, uint32_t crc) {
    std::vector<uint8_t> bytes = data;
    // Appends the CRC big-endian, most significant byte first (shifts of 24, 16, 8 and 0).
    for (int s = 24; s >= 0; s -= 8) bytes.push_back(uint8_t(crc >> s));
    return MemoryStream(bytes);
  }

  // Owner passed to every chunk the tests make; the registry test checks that chunks report it
  // back.
  TPNGObject png_;
};

// zTXt maps to a class derived from the tEXt class, lookup is case-sensitive on all four letters,
// and once the registry is freed even IHDR falls back to a plain chunk.
TEST_F(PngChunks, RegistryOrderAndLookup) {
  const char* order[] = {"IEND", "IHDR", "IDAT", "PLTE", "gAMA", "tRNS", "tIME", "tEXt", "zTXt"};
  const auto& classes = RegisteredChunkClasses();
  ASSERT_EQ(classes.size(), std::size(order));
  for (size_t i = 0; i < classes.size(); ++i) EXPECT_EQ(classes[i].Name, order[i]);

  for (const char* name : order) {
    auto chunk = NewChunkByName(&png_, ChunkTypeOf(name));
    EXPECT_EQ(chunk->ChunkName(), name);
    EXPECT_EQ(ChunkTypeText(chunk->Type()), name);
    EXPECT_EQ(chunk->Owner(), &png_);
  }
  EXPECT_NE(dynamic_cast<TChunktEXt*>(NewChunkByName(&png_, ChunkTypeOf("zTXt")).get()), nullptr);
  // Unknown and wrong-case types are plain chunks that keep their type.
  for (const char* name : {"abCD", "ABCD", "ihdr", "Idat"}) {
    auto chunk = NewChunkByName(&png_, ChunkTypeOf(name));
    EXPECT_EQ(typeid(*chunk), typeid(TChunk)) << name;
    // A plain chunk has an empty class name but keeps the type it was made with.
    EXPECT_EQ(chunk->ChunkName(), "");
    EXPECT_EQ(ChunkTypeText(chunk->Type()), name);
  }
  FreeChunkClasses();
  EXPECT_EQ(typeid(*NewChunkByName(&png_, ChunkTypeOf("IHDR"))), typeid(TChunk));
}

TEST_F(PngChunks, FramingOfIendAndDataSize) {
  TChunkIEND iend(&png_);
  // An empty IEND frame: zero length, the type, then its CRC.
  const std::vector<uint8_t> expect = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  EXPECT_EQ(Saved(iend), expect);

  TChunk plain(&png_);
  EXPECT_EQ(plain.DataSize(), 0u);
  // Growing the data keeps the earlier bytes; after SetDataSize(5), index 5 is the spare byte past
  // the end and reads as zero.
  plain.SetDataSize(3);
  plain.Data()[0] = 1;
  plain.Data()[2] = 3;
  plain.SetDataSize(5);
  EXPECT_EQ(plain.Data()[0], 1);
  EXPECT_EQ(plain.Data()[2], 3);
  EXPECT_EQ(plain.Data()[5], 0);  // the spare byte after the data
}

// Body holds five data bytes, then the CRC. A length of 6 reaches past the stream and fails as an
// unexpected end rather than a CRC error, and both huge lengths fail the same way.
TEST_F(PngChunks, LoadChunkChecksCrcAndLength) {
  const ChunkType type = ChunkTypeOf("abCD");
  const std::vector<uint8_t> data = {1, 2, 3, 4, 5};
  const uint32_t crc = ChunkCrc(type.data(), data.data(), data.size());
  {
    TChunk c(&png_);
    MemoryStream ms = Body(data, crc);
    EXPECT_TRUE(c.LoadChunk(ms, type, 5));
    EXPECT_EQ(std::vector<uint8_t>(c.Data(), c.Data() + 5), data);
  }
  struct Bad {
    const char* name;
    uint32_t length;
    uint32_t crc;
    bool crcError;
  };
  const Bad bad[] = {
      {"flipped crc bit", 5, crc ^ 1, true},
      {"length beyond the stream", 6, crc, false},
      {"length ffffffff", 0xFFFFFFFFu, crc, false},
      {"length above the png limit", 0x80000000u, crc, false},
  };
  for (const Bad& b : bad) {
    TChunk c(&png_);
    MemoryStream ms = Body(data, b.crc);
    if (b.crcError)
      EXPECT_THROW(c.LoadChunk(ms, type, b.length), EPngInvalidCRC) << b.name;
    else
      EXPECT_THROW(c.LoadChunk(ms, type, b.length), EPngUnexpectedEnd) << b.name;
  }
}

TEST_F(PngChunks, GammaValue) {
  TChunkgAMA g(&png_);
  // A fresh gAMA chunk reads as 1.
  EXPECT_EQ(g.GammaValue(), 1u);
  g.SetGammaValue(45455);
  // SetGammaValue stores the value as 4 big-endian bytes, framed with length 4 and its CRC.
  EXPECT_EQ(Saved(g), (std::vector<uint8_t>{0, 0, 0, 4, 'g', 'A', 'M', 'A', 0, 0, 0xB1, 0x8F, 0x0B, 0xFC, 0x61, 0x05}));
  // A chunk that is not 4 bytes long means no correction.
  for (uint32_t size : {0u, 3u, 5u}) {
    g.SetDataSize(size);
    EXPECT_EQ(g.GammaValue(), 0u) << size;
  }
  TChunk other(&png_);
  // CopyFrom refuses a source of a different chunk class with a PNG error.
  EXPECT_THROW(g.CopyFrom(other), EPngError);
}

TEST_F(PngChunks, TimeAndTextData) {
  TChunktIME t(&png_);
  t.Year = 2026;
  t.Month = 12;
  t.Day = 14;
  t.Hour = 15;
  t.Minute = 59;
  // A second of 60 is stored as given.
  t.Second = 60;
  // Eight zero bytes go before the saved chunk because SplitChunks skips a leading 8-byte
  // signature.
  auto chunks = pngtest::SplitChunks([&] {
    auto bytes = std::vector<uint8_t>(8, 0);
    auto saved = Saved(t);
    bytes.insert(bytes.end(), saved.begin(), saved.end());
    return bytes;
  }());
  ASSERT_EQ(chunks.size(), 1u);
  // The year takes two big-endian bytes, then month, day, hour, minute and second one byte each.
  EXPECT_EQ(chunks[0].Data, (std::vector<uint8_t>{0x07, 0xEA, 12, 14, 15, 59, 60}));

  TChunktEXt text(&png_);
  text.Keyword = "Title";
  text.Text = "Frame";
  auto saved = Saved(text);
  // Skipping the 8 framing bytes and the 4-byte CRC leaves the keyword, a zero separator, then the
  // text.
  EXPECT_EQ(std::string(saved.begin() + 8, saved.end() - 4), std::string("Title\0Frame", 11));

  TChunkzTXt z(&png_);
  z.Keyword = "Comment";
  auto zs = Saved(z);
  // Saving a zTXt with no text sets Text to a single space.
  EXPECT_EQ(z.Text, " ");
  const std::string body(zs.begin() + 8, zs.end() - 4);
  // The keyword and its zero terminator, then a zero compression-method byte; the deflated text
  // follows.
  ASSERT_EQ(body.substr(0, 9), std::string("Comment\0\0", 9));
  std::vector<uint8_t> inflated;
  std::string error;
  ASSERT_TRUE(InflateBuffer(reinterpret_cast<const uint8_t*>(body.data()) + 9, body.size() - 9, inflated, error));
  EXPECT_EQ(std::string(inflated.begin(), inflated.end()), " ");

  TChunktEXt copy(&png_);
  // Copying from zTXt into tEXt is allowed because zTXt's class derives from tEXt's.
  copy.CopyFrom(z);
  EXPECT_EQ(copy.Keyword, "Comment");
}

TEST_F(PngChunks, InflateBufferRefusesBadAndOversizedStreams) {
  std::vector<uint8_t> zeros(100000, 0), packed, out;
  ASSERT_TRUE(DeflateBuffer(zeros.data(), zeros.size(), 9, packed));
  std::string error;
  EXPECT_TRUE(InflateBuffer(packed.data(), packed.size(), out, error));
  EXPECT_EQ(out, zeros);
  // A stream past the limit stops one step of 16 KiB beyond it, not at its end.
  size_t inflated = 0;
  // 4096 is the output limit; the last argument reports how much was inflated before stopping.
  EXPECT_FALSE(InflateBuffer(packed.data(), packed.size(), out, error, 4096, &inflated));
  EXPECT_GT(inflated, 4096u);
  EXPECT_LE(inflated, 4096u + (16u << 10));
  // Half the stream is truncated input and must fail; after that, a corrupted first byte must fail
  // with an error message.
  EXPECT_FALSE(InflateBuffer(packed.data(), packed.size() / 2, out, error));
  packed[0] ^= 0xFF;
  EXPECT_FALSE(InflateBuffer(packed.data(), packed.size(), out, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace vexlo
