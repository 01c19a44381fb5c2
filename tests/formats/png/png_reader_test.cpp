// The PNG reader against pypng (tests/formats/png/png_decode.py) on the files of
// tests/fixtures/png_reader_files.py and ImageMagick, the damaged files, and round trips through
// the writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <typeinfo>
#include <vector>

#include "formats/png/chunk_gama.h"
#include "formats/png/chunk_idat.h"
#include "formats/png/chunk_iend.h"
#include "formats/png/chunk_ihdr.h"
#include "formats/png/chunk_plte.h"
#include "formats/png/chunk_text.h"
#include "formats/png/chunk_time.h"
#include "formats/png/chunk_trns.h"
#include "formats/png/png_errors.h"
#include "formats/png/png_object.h"
#include "formats/png/png_registration.h"
#include "platform/bitmap.h"
#include "platform/exceptions.h"
#include "platform/graphic.h"
#include "platform/stream.h"
#include "png_test_util.h"
#include "support/file_io.h"
#include "support/fixture_path.h"

namespace vexlo {
namespace {

namespace fs = std::filesystem;
using pngtest::Expected;
using pngtest::ReaderFile;

// The damaged files and what reading them raises (id 0: no message of the PNG texts).
struct Fault {
  const char* file;
  const std::type_info* error;
  int message;
};
const Fault kFaults[] = {
    {"ihdr_65535x65535.png", &typeid(EInvalidGraphic), 0},
    {"ihdr_70000_wide.png", &typeid(EPNGSizeExceeds), kPngSizeExceeds},
    {"ihdr_zero_width.png", &typeid(EPngInvalidIHDR), kPngInvalidIhdr},
    {"ihdr_zero_height.png", &typeid(EPngInvalidIHDR), kPngInvalidIhdr},
    {"ihdr_rgb_depth_4.png", &typeid(EPngInvalidIHDR), kPngInvalidIhdr},
    {"ihdr_colour_type_5.png", &typeid(EPngInvalidIHDR), kPngInvalidIhdr},
    {"ihdr_12_bytes.png", &typeid(EPngInvalidIHDR), kPngInvalidIhdr},
    {"ihdr_compression_1.png", &typeid(EPNGUnknownCompression), kPngUnknownCompression},
    {"ihdr_interlace_2.png", &typeid(EPNGUnknownInterlace), kPngUnknownInterlace},
    {"gama_before_ihdr.png", &typeid(EPNGIHDRNotFirst), kPngIhdrNotFirst},
    {"critical_chunk_unknown.png", &typeid(EPNGUnknownCriticalChunk), kPngUnknownCriticalChunk},
    {"no_idat.png", &typeid(EPNGNoImageData), kPngNoImageData},
    {"truncated_in_idat.png", &typeid(EPngUnexpectedEnd), kPngUnexpectedEnd},
    {"truncated_before_iend.png", &typeid(EPngUnexpectedEnd), kPngUnexpectedEnd},
    {"iend_before_rows_complete.png", &typeid(EPNGMissingMultipleIDAT), kPngMissingMultipleIdat},
    {"idat_crc_flipped.png", &typeid(EPngInvalidCRC), kPngInvalidCrc},
    {"text_crc_flipped.png", &typeid(EPngInvalidCRC), kPngInvalidCrc},
    {"long_idat_last_byte_flipped.png", &typeid(EPngInvalidCRC), kPngInvalidCrc},
    {"plte_length_7.png", &typeid(EPNGInvalidPalette), kPngInvalidPalette},
    {"trns_length_257.png", &typeid(EPNGInvalidPalette), kPngInvalidPalette},
};

const Fault* FaultOf(const std::string& file) {
  for (const Fault& f : kFaults)
    if (file == f.file) return &f;
  return nullptr;
}

// Damaged deflate streams, with zlib's description the reader's error carries.
const std::pair<const char*, const char*> kZlibFaults[] = {{"zlib_preset_dictionary.png", "need dictionary (2)"},
                                                          {"zlib_bad_block.png", "data error (-3)"}};
// Files the reader reads and pypng refuses, so without pypng's pixels; the tests below read each.
const char* const kPypngRefuses[] = {"ihdr_twice.png", "palette_index_beyond_plte.png",
                                     "zlib_ends_early_long_idat.png"};

// Files pypng's pixels say nothing of: the faults, and the files it refuses.
bool WithoutPypngsPixels(const std::string& file) {
  if (FaultOf(file) != nullptr) return true;
  for (const auto& [fault, description] : kZlibFaults)
    if (file == fault) return true;
  for (const char* refused : kPypngRefuses)
    if (file == refused) return true;
  return false;
}

TEST(PngReader, DamagedFilesEndInTheirError) {
  for (const Fault& f : kFaults) {
    TPNGObject png;
    try {
      png.LoadFromFile(ReaderFile(f.file));
      ADD_FAILURE() << f.file << " was read";
    } catch (const Exception& e) {
      EXPECT_EQ(typeid(e), *f.error) << f.file << ": " << e.what();
      if (f.message != 0) {
        EXPECT_EQ(e.what(), PngText(f.message)) << f.file;
      }
    }
  }
  // zlib faults carry zlib's description.
  for (auto [file, description] : kZlibFaults) {
    TPNGObject png;
    try {
      png.LoadFromFile(ReaderFile(file));
      ADD_FAILURE() << file << " was read";
    } catch (const EPNGZLIBError& e) {
      EXPECT_EQ(e.what(), PngText(kPngZlibError) + description) << file;
    }
  }
}

// Every PNG file the recipe made reads to pypng's pixels: the colour of each pixel, and the
// picture drawn at its own size over black, white and a grey 32-bit target, with transparency as
// pypng's alpha says. Only the faults and the files pypng refuses have no pixels of pypng's; a
// missing one of any other file fails, naming it.
TEST(PngReader, EveryFileShowsPypngsPixels) {
  size_t files = 0;
  for (const fs::path& file : test::FixtureFiles("png_reader", ".png")) {
    const std::string name = file.filename().string();
    SCOPED_TRACE(name);
    const std::string expected = "expected/" + file.stem().string() + ".rgba";
    if (WithoutPypngsPixels(name)) {
      if (FaultOf(name) == nullptr) {
        EXPECT_FALSE(fs::exists(file.parent_path() / expected)) << "pypng reads it: compare it";
      }
      continue;
    }
    const Expected expect = pngtest::LoadExpected(ReaderFile(expected));
    TPNGObject png;
    png.LoadFromFile(file.string());
    ASSERT_EQ(png.Width(), expect.Width);
    ASSERT_EQ(png.Height(), expect.Height);
    for (int y = 0; y < expect.Height; ++y)
      for (int x = 0; x < expect.Width; ++x)
        ASSERT_EQ(png.ReadPixel(x, y), expect.ColorAt(x, y)) << x << "," << y;
    pngtest::ExpectDrawnAsExpected(png, expect);
    ++files;
  }
  EXPECT_GE(files, 140u);
}

TEST(PngReader, ThroughThePictureRegistry) {
  RegisterPNGFormat();
  Picture picture;
  picture.LoadFromFile(ReaderFile("t6_d8_33x5_adam7.png"));
  auto* png = dynamic_cast<TPNGObject*>(picture.GetGraphic());
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(picture.Width(), 33);
  EXPECT_EQ(png->AlphaKind(), 2);
  UnregisterPNGFormat();
}

TEST(PngReader, ImageMagickFilesRead) {
  size_t files = 0;
  for (const fs::path& file : test::FixtureFiles("png_reader", ".png"))
    if (file.filename().string().rfind("im_", 0) == 0) ++files;
  EXPECT_GE(files, 7u) << "ImageMagick made no files";
}

TEST(PngReader, ChunksKeptAndSkipped) {
  TPNGObject png;
  png.LoadFromFile(ReaderFile("ancillary_chunks.png"));
  std::vector<std::string> types;
  for (uint32_t i = 0; i < png.Chunks.Count(); ++i) types.emplace_back(ChunkTypeText(png.Chunks.Item(i)->Type()));
  // cHRM is dropped; unknown ancillary chunks are kept with their data.
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "tIME", "tEXt", "zTXt", "pHYs", "prVt", "iTXt", "IDAT", "IEND"}));
  const auto* time = png.Chunks.FirstOfClass<TChunktIME>();
  ASSERT_NE(time, nullptr);
  EXPECT_EQ(time->Year, 2004);
  EXPECT_EQ(time->Month, 2);
  EXPECT_EQ(time->Day, 29);
  EXPECT_EQ(time->Hour, 23);
  EXPECT_EQ(time->Minute, 59);
  EXPECT_EQ(time->Second, 58);
  const auto* text = dynamic_cast<TChunktEXt*>(png.Chunks.Item(2));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Keyword, "Title");
  EXPECT_EQ(text->Text, "A frame");
  const auto* ztxt = png.Chunks.FirstOfClass<TChunkzTXt>();
  ASSERT_NE(ztxt, nullptr);
  EXPECT_EQ(ztxt->Keyword, "Comment");
  std::string grabbed;
  for (int i = 0; i < 20; ++i) grabbed += "grabbed ";
  EXPECT_EQ(ztxt->Text, grabbed);
  const TChunk* prvt = png.Chunks.Item(5);
  EXPECT_EQ(typeid(*prvt), typeid(TChunk));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(prvt->Data()), prvt->DataSize()), "private ancillary data");
  EXPECT_EQ(png.InterlaceKind, 0);
}

TEST(PngReader, SplitImageDataIsReadByTheFirstIdatChunk) {
  for (const char* file : {"split_idat_1_byte.png", "split_idat_zero_length.png", "idat_65535_and_rest.png"}) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(file));
    uint32_t idats = 0;
    for (uint32_t i = 0; i < png.Chunks.Count(); ++i) idats += dynamic_cast<TChunkIDAT*>(png.Chunks.Item(i)) != nullptr;
    EXPECT_EQ(idats, 1u) << file;
    EXPECT_EQ(ChunkTypeText(png.Chunks.Item(png.Chunks.Count() - 1)->Type()), "IEND") << file;
  }
  // Interlace kind comes from the file and is kept by a save.
  TPNGObject png;
  png.LoadFromFile(ReaderFile("split_idat_1_byte.png"));
  EXPECT_EQ(png.InterlaceKind, 1);
}

// Faults that load: what is kept, and that nothing hangs or reads past IEND.
TEST(PngReader, TolerableFaults) {
  {
    // The zlib stream ends after half of the rows with 70000 bytes left in the chunk: the rows
    // end there (the rest stays black) and the CRC covers the whole chunk.
    TPNGObject png;
    MemoryStream ms(test::ReadBytes(ReaderFile("zlib_ends_early_long_idat.png")));
    const int64_t size = ms.Size();
    ms.Data().insert(ms.Data().end(), {'j', 'u', 'n', 'k'});
    png.LoadFromStream(ms);
    EXPECT_EQ(ms.Position(), size) << "reading went past IEND";
    for (int x = 0; x < png.Width(); ++x) EXPECT_EQ(png.ReadPixel(x, png.Height() - 1), 0u);
  }
  {
    TPNGObject png;
    png.LoadFromFile(ReaderFile("long_idat_padded.png"));
    EXPECT_EQ(png.Width(), 7);
  }
  {
    TPNGObject png;
    png.LoadFromFile(ReaderFile("ztxt_64_mib.png"));
    const auto* ztxt = png.Chunks.FirstOfClass<TChunkzTXt>();
    ASSERT_NE(ztxt, nullptr);
    EXPECT_EQ(ztxt->Keyword, "Bomb");
    EXPECT_TRUE(ztxt->Text.empty()) << "a 64 MiB text was inflated";
  }
  {
    TPNGObject png;
    png.LoadFromFile(ReaderFile("text_without_zero_byte.png"));
    const auto* text = png.Chunks.FirstOfClass<TChunktEXt>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Keyword, "abcdef");
    EXPECT_EQ(text->Text, "");
  }
  {
    // A second header is ignored: the picture keeps the first one's size and format.
    TPNGObject png;
    png.LoadFromFile(ReaderFile("ihdr_twice.png"));
    EXPECT_EQ(png.Width(), 7);
    EXPECT_EQ(png.Height(), 9);
    EXPECT_EQ(png.InterlaceKind, 0);
    EXPECT_EQ(png.HeaderChunk().ColorType, 2);
  }
}

TEST(PngReader, SignatureIsCheckedBeforeAnyChunk) {
  MemoryStream ms(test::ReadBytes(ReaderFile("t2_d8_7x9_plain.png")));
  ms.Data()[7] ^= 1;
  TPNGObject png;
  png.Assign(pngtest::RandomBitmap(2, 2, 1));
  EXPECT_THROW(png.LoadFromStream(ms), EPNGInvalidFileHeader);
  EXPECT_EQ(png.Chunks.Count(), 0u);
  MemoryStream empty;
  EXPECT_THROW(png.LoadFromStream(empty), EPNGInvalidFileHeader);
}

// A header refused before buffers exist keeps no size, so nothing reads pixels that are not there.
TEST(PngReader, RefusedHeaderLeavesNoPixelsToRead) {
  TPNGObject png;
  EXPECT_THROW(png.LoadFromFile(ReaderFile("ihdr_65535x65535.png")), EInvalidGraphic);
  EXPECT_EQ(png.Width(), 0);
  EXPECT_EQ(png.ReadPixel(0, 0), 0u);
  EXPECT_EQ(png.PixelRow(0), nullptr);
  Bitmap target(4, 4);
  png.Draw(target, Bounds(0, 0, 4, 4));
  Bitmap copy;
  EXPECT_THROW(copy.Assign(png), EConvertError);
}

TEST(PngReader, GammaCurve) {
  TPNGObject png;
  png.LoadFromFile(ReaderFile("gama_rgb8.png"));
  EXPECT_EQ(png.LoadCurve[128], 186);
  EXPECT_EQ(png.LoadCurve[0], 0);
  EXPECT_EQ(png.LoadCurve[255], 255);
  // The save curve undoes the load curve wherever a level was reached.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(png.LoadCurve[png.SaveCurve[png.LoadCurve[i]]], png.LoadCurve[i]) << i;
  ASSERT_NE(png.Chunks.FirstOfClass<TChunkgAMA>(), nullptr);
  EXPECT_EQ(png.Chunks.FirstOfClass<TChunkgAMA>()->GammaValue(), 100000u);
}

TEST(PngReader, PaletteTransparencyKinds) {
  struct Case {
    std::vector<uint8_t> alphas;
    uint8_t singleKey;
    int alphaKind;
  };
  // Exactly one entry below 255, and that one 0: a key colour; anything else: alpha drawing.
  const Case cases[] = {
      {{255, 0, 255}, 1, 1}, {{0, 0, 255}, 0, 2}, {{255, 255, 0}, 1, 1},
      {{255, 128, 0}, 0, 2}, {{255, 128}, 0, 2}, {{255, 255}, 0, 2}, {{0}, 1, 1},
  };
  for (const Case& c : cases) {
    TPNGObject png;
    png.Assign(pngtest::RandomBitmap(4, 4, 3, PixelFormat::pf4bit));
    std::vector<uint8_t> file = pngtest::SaveToBytes(png);
    // tRNS after PLTE (the writer's order is IHDR, PLTE, IDAT, IEND).
    auto chunks = pngtest::SplitChunks(file);
    std::vector<uint8_t> rebuilt(file.begin(), file.begin() + 8);
    for (const auto& ch : chunks) {
      pngtest::AppendChunk(rebuilt, ch.Type, ch.Data);
      if (ch.Type == "PLTE") pngtest::AppendChunk(rebuilt, "tRNS", c.alphas);
    }
    MemoryStream ms(rebuilt);
    TPNGObject read;
    read.LoadFromStream(ms);
    const auto* trns = read.Chunks.FirstOfClass<TChunktRNS>();
    ASSERT_NE(trns, nullptr);
    EXPECT_EQ(trns->SingleKey, c.singleKey) << testing::PrintToString(c.alphas);
    EXPECT_EQ(read.AlphaKind(), c.alphaKind) << testing::PrintToString(c.alphas);
    for (size_t i = c.alphas.size(); i < 256; ++i) ASSERT_EQ(trns->AlphaValues[i], 255);
  }
}

// A picture saved by the writer reads back to the same pixels: every bitmap format, filter set
// and interlace kind; and hand-made headers of every format the writer can fetch.
TEST(PngReader, WriterRoundTrip) {
  const PixelFormat formats[] = {PixelFormat::pf1bit,  PixelFormat::pf4bit,  PixelFormat::pf8bit,
                                 PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit};
  for (PixelFormat pf : formats) {
    for (uint8_t interlace : {0, 1}) {
      for (RowFilterSet filters : {RowFilterSet{kFilterSub}, RowFilterSet{0x1F}, RowFilterSet{0x10}}) {
        const Bitmap b = pngtest::RandomBitmap(23, 11, 40 + static_cast<int>(pf), pf);
        TPNGObject png;
        png.Assign(b);
        png.InterlaceKind = interlace;
        png.FilterSet = filters;
        MemoryStream ms(pngtest::SaveToBytes(png));
        TPNGObject back;
        back.LoadFromStream(ms);
        ASSERT_EQ(back.Width(), 23);
        for (int y = 0; y < 11; ++y)
          for (int x = 0; x < 23; ++x)
            ASSERT_EQ(back.ReadPixel(x, y), b.GetPixel(x, y)) << BitsPerPixel(pf) << " " << x << "," << y;
      }
    }
  }
  struct Format {
    uint8_t type, depth;
  };
  for (const Format f : {Format{0, 1}, Format{0, 4}, Format{0, 8}, Format{0, 16}, Format{2, 8}, Format{2, 16},
                         Format{4, 8}, Format{4, 16}, Format{6, 8}, Format{6, 16}}) {
    for (uint8_t interlace : {0, 1}) {
      TPNGObject png;
      pngtest::FillRandomHeader(png, f.type, f.depth, 13, 10, 70 + f.type * 17 + f.depth);
      png.InterlaceKind = interlace;
      png.FilterSet = 0x1F;
      MemoryStream ms(pngtest::SaveToBytes(png));
      TPNGObject back;
      back.LoadFromStream(ms);
      EXPECT_EQ(back.HeaderChunk().PixelBits, png.HeaderChunk().PixelBits) << int(f.type) << "/" << int(f.depth);
      EXPECT_EQ(back.HeaderChunk().AlphaPlane, png.HeaderChunk().AlphaPlane) << int(f.type) << "/" << int(f.depth);
    }
  }
}

// Depth-2 pictures are held as 4-bit DIBs and saved at depth 4; they read back the same.
TEST(PngReader, TwoBitPicturesSurviveASave) {
  for (const char* file : {"t0_d2_33x5_plain.png", "t3_d2_33x5_adam7.png"}) {
    TPNGObject png;
    png.LoadFromFile(ReaderFile(file));
    MemoryStream ms(pngtest::SaveToBytes(png));
    TPNGObject back;
    back.LoadFromStream(ms);
    EXPECT_EQ(back.HeaderChunk().BitDepth, 4) << file;
    for (int y = 0; y < png.Height(); ++y)
      for (int x = 0; x < png.Width(); ++x) ASSERT_EQ(back.ReadPixel(x, y), png.ReadPixel(x, y)) << file;
  }
}

}  // namespace
}  // namespace vexlo
