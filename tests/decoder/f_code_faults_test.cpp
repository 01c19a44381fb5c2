// Pictures whose f_code is one ISO/IEC 13818-2 forbids (0, or 10 and above): every
// macroblock that needs a vector of that direction is abandoned with soft fault 10 before
// a vector is read, so nothing is predicted from far outside the reference, and the next
// picture decodes as usual.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode_compare.h"
#include "support/mpeg2_stream_writer.h"
#include "test_files.h"

namespace quillon {
namespace {

using namespace testing;  // the stream writer and the decode helpers

constexpr int kW = 64, kH = 32;

struct FCodeCase {
    int header_f_code;  // what the picture coding extension says
    int coding_f_code;  // what the vectors are written with
    Vector vector;      // of every predicted macroblock, in half samples
};

// I; P0 = I brightened; P1 with the forbidden f_code: an intra macroblock first in every
// slice, then predicted ones; P2 and P3 copy their reference unchanged.
std::vector<uint8_t> Stream(const FCodeCase& c) {
    StreamWriter w(kW, kH, 1, 1);
    PictureParams p;
    w.Picture(p, [](int, int) { return MbPlan{}; });
    p.type = 2;
    p.temporal_reference = 1;
    w.Picture(p, [](int, int) {
        MbPlan mb;
        mb.kind = MbKind::Forward;
        mb.residual_pattern = 0x3F;
        mb.residual_level = 12;
        return mb;
    });
    p.temporal_reference = 2;
    p.f_code = c.coding_f_code;
    p.header_f_code = c.header_f_code;
    w.Picture(p, [&](int x, int) {
        MbPlan mb;
        if (x == 0) return mb;
        mb.kind = MbKind::Forward;
        mb.mv[0][0] = c.vector;
        return mb;
    });
    p.f_code = 3;
    p.header_f_code = -1;
    for (int tr = 3; tr <= 4; ++tr) {
        p.temporal_reference = tr;
        w.Picture(p, [](int, int) {
            MbPlan mb;
            mb.kind = MbKind::Forward;
            return mb;
        });
    }
    return w.Finish();
}

bool SamePlanes(const Planes& a, const Planes& b) {
    return a.y == b.y && a.cb == b.cb && a.cr == b.cr;
}

TEST(ForbiddenFCode, PredictedMacroblocksAreAbandonedAndDecodingGoesOn) {
    const FCodeCase cases[] = {
        {0, 1, {0, 0}},             // r_size would be -1
        {0, 1, {-9, 7}},
        {10, 10, {-3001, 2001}},    // r_size 9: the vector points 1500 samples away
        {14, 14, {-60001, 40001}},  // r_size 13
        {15, 15, {90001, -70001}},  // r_size 14
    };
    for (const FCodeCase& c : cases) {
        SCOPED_TRACE("f_code " + std::to_string(c.header_f_code));
        const std::string path = vexlo::test::ProcessTempFile("f_code_" + std::to_string(c.header_f_code) + ".m2v");
        quillon_test::WriteBytes(path, Stream(c));
        const std::vector<Planes> frames = DecodeWithLibrary(path, kW, kH);
        std::remove(path.c_str());
        ASSERT_EQ(frames.size(), 4u);  // I, P0, P1, P2: the fault did not stop decoding
        const Planes &i = frames[0], &p0 = frames[1], &p1 = frames[2], &p2 = frames[3];
        ASSERT_NE(p0.y, i.y) << "P0 must differ from I for the test to tell them apart";
        // P1 is decoded into the store that held I. Its intra macroblocks equal I's; the
        // abandoned ones keep I's samples, with nothing predicted from P0.
        EXPECT_TRUE(SamePlanes(p1, i));
        // The picture after it decodes: a plain copy of P1.
        EXPECT_TRUE(SamePlanes(p2, p1));
    }
}

}  // namespace
}  // namespace quillon
