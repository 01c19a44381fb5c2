// Replays the program-stream fuzz target over its corpus and a DVD-like fixture, each as it is,
// cut at steps through its length and with seeded random damage.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/test_seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(ProgramStreamFuzzReplay, CorpusAndVob) {
    auto files = vexlo::test::CorpusFiles(FUZZ_CORPUS);
    ASSERT_FALSE(files.empty()) << FUZZ_CORPUS;
    files.push_back(vexlo::test::FixturePath("mpeg2/vob_mp2.vob"));
    const uint32_t seed = vexlo::test::TestSeed();
    std::mt19937 rng(seed);
    // Each input must return normally: a fault ends the program under the sanitizers.
    for (const auto& file : files) {
        SCOPED_TRACE(file.string() + " seed " + std::to_string(seed));
        const std::vector<uint8_t> d = vexlo::test::ReadBytes(file);
        LLVMFuzzerTestOneInput(d.data(), d.size());
        for (size_t n = 1; n < d.size(); n += d.size() / 16 + 1) LLVMFuzzerTestOneInput(d.data(), n);
        vexlo::test::ReplayDamaged(&LLVMFuzzerTestOneInput, d, rng, {.rounds = 24, .max_edits = 8});
    }
}

}  // namespace
