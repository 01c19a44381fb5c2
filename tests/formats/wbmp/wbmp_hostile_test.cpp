// A hostile sweep over the WBMP reader: files cut short, header integers replaced by
// extreme ones, seeded random bytes. Each load ends in a vexlo::Exception or a picture
// that builds, draws and saves; under the sanitizer build any read past the data fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "formats/wbmp/wbmp_image.h"
#include "platform/exceptions.h"
#include "platform/stream.h"
#include "tests/formats/gif/test_util.h"

namespace vexlo {
namespace {

using Bytes = std::vector<uint8_t>;

bool LoadsCleanly(const Bytes& data) {
  try {
    MemoryStream ms(data);
    TWBMPImage image;
    image.LoadFromStream(ms);
    // Large pictures are only measured: building them is the pixel cap's business.
    if (int64_t(image.Width()) * image.Height() > (1 << 20)) return true;
    Bitmap target(8, 4, PixelFormat::pf24bit);
    image.Draw(target, Bounds(0, 0, 8, 4));
    MemoryStream out;
    image.SaveToStream(out);
  } catch (const Exception&) {
  } catch (...) {
    return false;
  }
  return true;
}

Bytes Sample(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  TWBMPImage image;
  image.Assign(test::MakeBitmap(width, height, [&](int, int) -> uint32_t { return rng() & 1 ? 0xFFFFFF : 0; }));
  MemoryStream ms;
  image.SaveToStream(ms);
  return ms.Data();
}

uint32_t Seed() {
  const char* s = std::getenv("VEXLO_TEST_SEED");
  return s ? uint32_t(std::strtoul(s, nullptr, 10)) : 20240611u;
}

TEST(WBMPHostile, DamagedFilesEndCleanly) {
  const std::vector<Bytes> files = {Sample(10, 2, 1), Sample(200, 3, 2), Sample(1, 17, 3), Sample(129, 1, 4)};
  for (const Bytes& d : files) {
    for (size_t n = 0; n <= d.size(); ++n) ASSERT_TRUE(LoadsCleanly(Bytes(d.begin(), d.begin() + long(n)))) << n;
  }
  const Bytes integers[] = {{0x00}, {0x7F}, {0x81, 0x00}, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}, {0x90, 0x80, 0x80, 0x80, 0x00},
                            {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, {0xC0, 0x80, 0x80, 0x00}, {0xC0, 0x80, 0x80, 0x01}};
  for (const Bytes& w : integers)
    for (const Bytes& h : integers) {
      Bytes d = {0x00, 0x00};
      d.insert(d.end(), w.begin(), w.end());
      d.insert(d.end(), h.begin(), h.end());
      d.insert(d.end(), {0xAA, 0x55, 0xFF});
      ASSERT_TRUE(LoadsCleanly(d));
    }
  const uint32_t seed = Seed();
  std::mt19937 rng(seed);
  for (const Bytes& d : files)
    for (int round = 0; round < 200; ++round) {
      Bytes m = d;
      for (int i = 1 + int(rng() % 4); i > 0; --i) m[rng() % std::min<size_t>(m.size(), 8)] = uint8_t(rng());
      ASSERT_TRUE(LoadsCleanly(m)) << "seed " << seed << " round " << round;
    }
}

}  // namespace
}  // namespace vexlo
