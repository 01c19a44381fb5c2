// Test support: decode a stream through the library and through ffmpeg, and compare
// the planes frame by frame.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "decoder_state.h"
#include "quillon.h"
#include "support/file_io.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"

namespace quillon::testing {

struct Planes {
    int width = 0;   // luma
    int height = 0;
    int chroma_width = 0;
    int chroma_height = 0;
    std::vector<uint8_t> y, cb, cr;
};

using vexlo::test::FileExists;

// ffmpeg's decode (floating-point AAN IDCT, "faani" in this ffmpeg) as raw planes of the stream's own chroma
// format; no pixel format conversion takes place.
inline std::vector<Planes> DecodeWithFfmpeg(const std::string& path, int width, int height, int chroma_format) {
    std::vector<Planes> frames;
    const std::string raw = vexlo::test::RunTool("ffmpeg -nostdin -v error -threads 1 -idct faani -i " +
                                                 vexlo::test::ShellQuote(path) +
                                                 " -map 0:v:0 -vsync passthrough -f rawvideo -")
                                .output;
    size_t at = 0;
    auto take = [&](std::vector<uint8_t>& plane) {
        if (raw.size() - at < plane.size()) return false;
        std::copy_n(raw.data() + at, plane.size(), plane.data());
        at += plane.size();
        return true;
    };
    const int cw = chroma_format == 3 ? width : width / 2;
    const int ch = chroma_format == 1 ? height / 2 : height;
    for (;;) {
        Planes p;
        p.width = width;
        p.height = height;
        p.chroma_width = cw;
        p.chroma_height = ch;
        p.y.resize(size_t(width) * height);
        p.cb.resize(size_t(cw) * ch);
        p.cr.resize(size_t(cw) * ch);
        if (!take(p.y) || !take(p.cb) || !take(p.cr)) break;
        frames.push_back(std::move(p));
    }
    return frames;
}

// The planes of the frame store whose luma plane is `luma`, cropped to width x height.
inline Planes CopyStore(const uint8_t* luma, int width, int height) {
    const DecoderState& s = g_state;
    Planes p;
    const FrameStore* stores[3] = {&s.BackwardFrame, &s.ForwardFrame, &s.AuxFrame};
    const FrameStore* store = nullptr;
    for (const FrameStore* f : stores) {
        if (f->Plane[0] == luma) store = f;
    }
    if (!store) return p;
    p.width = width;
    p.height = height;
    p.chroma_width = s.chroma_format == 3 ? width : width / 2;
    p.chroma_height = s.chroma_format == 1 ? height / 2 : height;
    for (int r = 0; r < height; ++r) {
        p.y.insert(p.y.end(), store->Plane[0] + size_t(r) * s.Width, store->Plane[0] + size_t(r) * s.Width + width);
    }
    for (int r = 0; r < p.chroma_height; ++r) {
        const size_t o = size_t(r) * s.ChromaWidth;
        p.cb.insert(p.cb.end(), store->Plane[1] + o, store->Plane[1] + o + p.chroma_width);
        p.cr.insert(p.cr.end(), store->Plane[2] + o, store->Plane[2] + o + p.chroma_width);
    }
    return p;
}

// Opens the stream with luma output and collects every frame in display order: the one
// emitted by the open, then one per rise of the frame counter. After the start of a
// field-coded stream (frame counter 1) the I-frame is emitted once more when the next
// reference frame completes; that repeat is checked and left out.
inline std::vector<Planes> DecodeWithLibrary(const std::string& path, int width, int height) {
    std::vector<Planes> frames;
    SetMPEG2PixelFormat(PixelFormatLuma);
    if (OpenMPEG2File(path.c_str(), 0, -1) != 1) return frames;
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    if (info.FramesOutput > 0 && g_state.OutputFrame) frames.push_back(CopyStore(g_state.OutputFrame, width, height));
    int32_t counter = info.FramesOutput;
    const bool field_start = info.FramesOutput == 1;
    for (int guard = 0; guard < 10000; ++guard) {
        uint8_t* out = GetMPEG2Frame();
        if (!out) break;
        GetMPEG2FileInfo(&info);
        if (info.FramesOutput > counter) {
            Planes p = CopyStore(out, width, height);
            const bool repeat = field_start && info.FramesOutput == 2 && frames.size() == 1 && p.y == frames[0].y &&
                                p.cb == frames[0].cb && p.cr == frames[0].cr;
            if (!repeat) frames.push_back(std::move(p));
        }
        counter = info.FramesOutput;
    }
    CloseMPEG2File();
    SetMPEG2PixelFormat(PixelFormatRgb24);
    return frames;
}

struct PlaneDiff {
    int max_abs = 0;
    double psnr = 99.0;
    double worst_block_mean = 0.0;  // mean |diff| of the worst macroblock-sized block
};

inline PlaneDiff Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height,
                         int block_w, int block_h) {
    PlaneDiff d;
    if (a.size() != b.size() || a.size() != size_t(width) * height) {
        d.max_abs = 255;
        d.psnr = 0;
        d.worst_block_mean = 255;
        return d;
    }
    double sse = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int e = std::abs(int(a[i]) - int(b[i]));
        d.max_abs = std::max(d.max_abs, e);
        sse += double(e) * e;
    }
    double mse = sse / double(a.size());
    d.psnr = mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
    for (int by = 0; by < height; by += block_h) {
        for (int bx = 0; bx < width; bx += block_w) {
            double sum = 0;
            int n = 0;
            for (int y = by; y < std::min(height, by + block_h); ++y) {
                for (int x = bx; x < std::min(width, bx + block_w); ++x) {
                    sum += std::abs(int(a[size_t(y) * width + x]) - int(b[size_t(y) * width + x]));
                    ++n;
                }
            }
            d.worst_block_mean = std::max(d.worst_block_mean, sum / n);
        }
    }
    return d;
}

}  // namespace quillon::testing
