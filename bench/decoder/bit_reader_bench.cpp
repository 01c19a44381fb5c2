// Demultiplexer and bit reader throughput: a DVD-like program stream from memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bit_reader.h"
#include "byte_source.h"
#include "decoder_state.h"

using namespace quillon;

namespace {

// Holds the whole stream in memory; its address goes to the callback source as the user value.
struct Memory {
    std::vector<uint8_t> data;
};

// Read callback: copies up to count bytes starting at position and returns 0 at or past the end.
uint32_t ReadMemory(int64_t position, char* buffer, uint32_t count, uintptr_t user) {
    const auto* m = reinterpret_cast<const Memory*>(user);
    if (position >= static_cast<int64_t>(m->data.size())) return 0;
    size_t n = std::min<size_t>(count, m->data.size() - position);
    std::memcpy(buffer, m->data.data() + position, n);
    return static_cast<uint32_t>(n);
}

// The DVD fixture if it was made, else random packets of the same shape.
const Memory& Stream() {
    // Built once on first use and shared by both benchmarks; Stream is called before the timed
    // loop, so loading or generating the data is never timed.
    static Memory m = [] {
        Memory r;
        std::ifstream f(std::string(VEXLO_FIXTURE_DIR) + "/mpeg2/dvd_pal.vob", std::ios::binary);
        r.data.assign(std::istreambuf_iterator<char>(f), {});
        if (r.data.empty()) {
            std::mt19937 rng(1);
            // The fallback makes 400 packets of 2048 bytes each: a fixed 23-byte header followed
            // by 2025 filler bytes.
            for (int i = 0; i < 400; ++i) {
                const uint8_t head[] = {0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8,
                                        0, 0, 1, 0xE0, 0x07, 0xEC, 0x81, 0, 0};
                r.data.insert(r.data.end(), std::begin(head), std::end(head));
                // Setting the low bit means no filler byte is ever zero.
                for (int k = 0; k < 2048 - 23; ++k) r.data.push_back(static_cast<uint8_t>(rng() | 1));
            }
        }
        return r;
    }();
    return m;
}

void RunOverStream(benchmark::State& state, void (*body)()) {
    const Memory& m = Stream();
    int64_t bytes = 0;
    for (auto _ : state) {
        // A new source on each pass, so every pass reads the stream from its start.
        ByteSource* s = CreateCallbackSource(&ReadMemory, 0, static_cast<int64_t>(m.data.size()),
                                             reinterpret_cast<uintptr_t>(&m));
        // The reader works through the global g_state, so these fields are set before
        // InitBitReader, and Source is cleared before the source is released.
        g_state.Source = s;
        g_state.ProgramStream = true;
        g_state.StartFound = 1;
        try {
            InitBitReader();
            body();
        } catch (const EStopPlaying&) {
        }
        g_state.Source = nullptr;
        ReleaseSource(s);
        // The whole stream is counted for each pass, wherever the pass stopped.
        bytes += static_cast<int64_t>(m.data.size());
    }
    state.SetBytesProcessed(bytes);
}

void BM_StartCodeScan(benchmark::State& state) {
    RunOverStream(state, [] {
        for (;;) {
            FindNextStartCode();
            SkipBits(32);
        }
    });
}
BENCHMARK(BM_StartCodeScan);

void BM_ReadBitsMixed(benchmark::State& state) {
    RunOverStream(state, [] {
        uint32_t sink = 0;
        for (;;) {
            // Widths from 1 to 24 bits, 81 bits per round.
            for (int n : {1, 3, 5, 2, 11, 6, 16, 4, 9, 24}) sink += ReadBits(n);
            // Keeps the reads from being removed as unused.
            benchmark::DoNotOptimize(sink);
        }
    });
}
BENCHMARK(BM_ReadBitsMixed);

}  // namespace
