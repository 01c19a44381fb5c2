/*
 * Drives a fuzz target function over inputs without a fuzzer: a sorted corpus of files, every
 * proper prefix of one input, and damaged copies drawn from a caller's generator, so the same seed
 * replays the same copies.
 */
#include "support/fuzz_replay.h"

#include <algorithm>
#include <stdexcept>

#include "support/file_io.h"

namespace vexlo::test {

namespace fs = std::filesystem;

std::vector<fs::path> CorpusFiles(const fs::path& folder, const std::string& extension) {
  std::vector<fs::path> files;
  std::error_code ec;
  auto it = fs::recursive_directory_iterator(folder, ec);
  if (ec) throw std::runtime_error("cannot read the folder " + folder.string() + ": " + ec.message());
  // An error after the walk has begun ends it, keeping the files found so far.
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file() && (extension.empty() || it->path().extension() == extension))
      files.push_back(it->path());
  std::sort(files.begin(), files.end());
  return files;
}

size_t ReplayFiles(FuzzTarget target, const std::vector<fs::path>& files) {
  for (const fs::path& file : files) {
    const std::vector<uint8_t> data = ReadBytes(file);
    target(data.data(), data.size());
  }
  return files.size();
}

void ReplayTruncations(FuzzTarget target, const std::vector<uint8_t>& data) {
  // cut stays below data.size(), so the full input is never run and empty data runs nothing.
  for (size_t cut = 0; cut < data.size(); ++cut) target(data.data(), cut);
}

void ReplayDamaged(FuzzTarget target, const std::vector<uint8_t>& data, std::mt19937& rng, const Damage& damage) {
  for (int round = 0; round < damage.rounds; ++round) {
    // Each round starts from the original, so edits never accumulate across rounds.
    std::vector<uint8_t> d = data;
    // A max_edits of 4 gives 1 to 4 edits, and zero or less gives exactly 1.
    const int edits = 1 + int(rng() % uint32_t(std::max(1, damage.max_edits)));
    for (int e = 0; e < edits && !d.empty(); ++e) {
      const size_t pos = rng() % d.size();
      switch (damage.flips_only ? 1 : rng() % 4) {
        case 0: d[pos] = uint8_t(rng()); break;
        case 1: d[pos] ^= uint8_t(1u << (rng() % 8)); break;
        case 2: d[pos] = 0xFF; break;
        // A cut may empty the copy, which ends this round's edits.
        default: d.resize(pos); break;
      }
    }
    target(d.data(), d.size());
  }
}

}  // namespace vexlo::test
