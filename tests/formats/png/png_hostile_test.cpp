// Hostile input for the PNG reader: every truncation and seeded byte flips of a few files, and
// pictures whose header asks for the most, each run through the reader's fuzz entry with a bound
// on its time and on the heap it holds at its peak. This program counts every operator new.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Live and peak bytes of operator new, with the size kept in front of each block.
std::atomic<int64_t> g_live{0};
std::atomic<int64_t> g_peak{0};
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  const int64_t live = g_live += static_cast<int64_t>(size);
  int64_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - kHeader;
  g_live -= static_cast<int64_t>(*static_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }

namespace vexlo {
namespace {

const std::string kDir = VEXLO_FIXTURE_DIR "/png_reader/";

// Per input: the time a hang or quadratic work would pass, and the heap the files below need
// (the largest text the reader inflates is 16 MiB).
constexpr auto kTimeBound = std::chrono::seconds(2);
constexpr int64_t kHeapBound = int64_t{64} << 20;

struct Measure {
  std::chrono::steady_clock::duration time;
  int64_t peak;  // bytes above what was live before
};

Measure RunInput(const std::vector<uint8_t>& data) {
  const int64_t base = g_live.load();
  g_peak = base;
  const auto start = std::chrono::steady_clock::now();
  LLVMFuzzerTestOneInput(data.data(), data.size());
  return {std::chrono::steady_clock::now() - start, g_peak.load() - base};
}

std::vector<uint8_t> ReadFixture(const std::string& name) {
  MemoryStream ms;
  ms.LoadFromFile(kDir + name);
  return ms.Data();
}

void ExpectBounded(const std::vector<uint8_t>& data, const std::string& what) {
  const Measure r = RunInput(data);
  EXPECT_LT(r.time, kTimeBound) << what;
  EXPECT_LT(r.peak, kHeapBound) << what;
}

TEST(PngHostile, EveryTruncationAndRandomFlips) {
  const char* files[] = {"t2_d8_33x5_adam7.png", "split_idat_zero_length.png", "trns_palette8_interlaced.png",
                         "ancillary_chunks.png", "t0_d2_33x5_plain.png", "t6_d16_7x9_adam7.png"};
  const uint32_t seed = 4242;
  std::mt19937 rng(seed);
  for (const char* file : files) {
    const std::vector<uint8_t> data = ReadFixture(file);
    ASSERT_GT(data.size(), 100u) << file;
    for (size_t cut = 0; cut <= data.size(); ++cut)
      ExpectBounded(std::vector<uint8_t>(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut)),
                    std::string(file) + " cut at " + std::to_string(cut));
    for (int round = 0; round < 400; ++round) {
      std::vector<uint8_t> bad = data;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int f = 0; f < flips; ++f) bad[rng() % bad.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
      ExpectBounded(bad, std::string(file) + " flip round " + std::to_string(round) + " seed " + std::to_string(seed));
    }
  }
}

// Headers that ask for the most: refused, or allocated within the pixel cap, before any row.
TEST(PngHostile, LargeHeadersAndBombs) {
  // 65535 x 65535 RGBA would be 16 GiB: refused before anything is allocated.
  const Measure huge = RunInput(ReadFixture("ihdr_65535x65535.png"));
  EXPECT_LT(huge.peak, int64_t{1} << 20);
  EXPECT_LT(huge.time, kTimeBound);
  for (const char* file : {"ihdr_70000_wide.png", "ihdr_twice.png", "ztxt_64_mib.png", "zlib_ends_early_long_idat.png",
                           "idat_above_65535.png", "zlib_preset_dictionary.png"})
    ExpectBounded(ReadFixture(file), file);
}

}  // namespace
}  // namespace vexlo
