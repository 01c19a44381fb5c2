#pragma once
// Replays a fuzz target (a LLVMFuzzerTestOneInput) without a fuzzer: over the files of a corpus,
// every truncation of an input and seeded random damage of it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vexlo::test {

using FuzzTarget = int (*)(const uint8_t* data, size_t size);

// The regular files of folder (and its subfolders), sorted; only those ending in extension
// when one is given (".png"). Throws std::runtime_error naming the folder when it cannot be read.
std::vector<std::filesystem::path> CorpusFiles(const std::filesystem::path& folder,
                                               const std::string& extension = "");

// Runs the target over each file once; the number of files.
size_t ReplayFiles(FuzzTarget target, const std::vector<std::filesystem::path>& files);

// Runs the target over every proper prefix of data.
void ReplayTruncations(FuzzTarget target, const std::vector<uint8_t>& data);

struct Damage {
  int rounds = 100;        // damaged copies of the input
  int max_edits = 4;       // 1 to max_edits edits a copy
  bool flips_only = false; // single bit flips only; else also random bytes, 0xFF and cuts
};

// Runs the target over damaged copies of data, drawn from rng.
void ReplayDamaged(FuzzTarget target, const std::vector<uint8_t>& data, std::mt19937& rng, const Damage& damage);

}  // namespace vexlo::test
