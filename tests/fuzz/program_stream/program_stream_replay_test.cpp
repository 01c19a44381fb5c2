// Replays the program-stream fuzz target over its corpus and over a DVD-like fixture.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/fuzz_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

TEST(ProgramStreamFuzzReplay, CorpusAndVob) {
    auto files = vexlo::test::CorpusFiles(FUZZ_CORPUS);
    ASSERT_FALSE(files.empty()) << FUZZ_CORPUS;
    const std::filesystem::path vob = VEXLO_FIXTURE_DIR "/mpeg2/vob_mp2.vob";
    if (std::filesystem::exists(vob)) files.push_back(vob);
    // Each input must return normally: a fault ends the program under the sanitizers.
    vexlo::test::ReplayFiles(&LLVMFuzzerTestOneInput, files);
}

}  // namespace
