// Decoded planes against ffmpeg's decoder on streams made by ffmpeg
// (tests/fixtures/make_conformance.sh).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "decode_compare.h"
#include "support/fixture_path.h"

namespace quillon {
namespace {

using testing::Compare;
using testing::DecodeWithFfmpeg;
using testing::DecodeWithLibrary;
using testing::PlaneDiff;

// One conformance fixture. chroma_format uses 1, 2 and 3 for 4:2:0, 4:2:2 and 4:4:4. intra_only
// selects the stricter tolerances below.
struct Stream {
    const char* file;
    const char* covers;
    int width;
    int height;
    int chroma_format;
    bool intra_only;
    // Frames ffmpeg shows that the library does not: the last reference frame is never
    // output, and in a program stream the last picture's read-ahead meets the end of data.
    int not_output = 1;
};

// Each entry is run once as a separate test instance.
const Stream kStreams[] = {
    {"intra_basic.m2v", "I-pictures, default matrices", 176, 144, 1, true},
    {"intra_flags.m2v", "intra_vlc_format, alternate_scan, q_scale_type, intra_dc_precision 2", 176, 144, 1, true},
    {"intra_escapes.m2v", "quantiser_scale 2: escape codes, large levels", 176, 144, 1, true},
    {"intra_matrix.m2v", "loaded intra and non-intra matrices", 176, 144, 1, true},
    {"intra_422.m2v", "4:2:2 intra, chroma matrices", 176, 144, 2, true},
    {"intra_interlaced.m2v", "field DCT in frame pictures", 320, 240, 1, true},
    {"ipb.m2v", "P and B frames, GOP 12, two B-frames", 176, 144, 1, false},
    {"ipb_matrix.m2v", "P and B with a loaded non-intra matrix", 176, 144, 1, false},
    {"ipb_422.m2v", "4:2:2 P and B", 176, 144, 2, false},
    {"ipb_slices.m2v", "slices starting mid-row", 176, 144, 1, false},
    {"interlaced_tff.m2v", "field motion and field DCT in frame pictures, top field first", 320, 240, 1, false},
    {"interlaced_bff.m2v", "field motion and field DCT in frame pictures, bottom field first", 320, 240, 1, false},
    {"dvd_like.vob", "program stream with audio packets", 176, 144, 1, false, 2},
};

// gtest calls this to name the parameter in failure output.
void PrintTo(const Stream& st, std::ostream* os) { *os << st.file << " (" << st.covers << ")"; }

class Conformance : public ::testing::TestWithParam<Stream> {};

TEST_P(Conformance, PlanesMatchFfmpeg) {
    const Stream& st = GetParam();
    const std::string path = vexlo::test::FixturePath(std::string("conformance/") + st.file);
    auto reference = DecodeWithFfmpeg(path, st.width, st.height, st.chroma_format);
    ASSERT_FALSE(reference.empty()) << "ffmpeg decoded nothing";
    auto ours = DecodeWithLibrary(path, st.width, st.height);
    // The library must output exactly not_output frames fewer than ffmpeg.
    EXPECT_EQ(ours.size() + st.not_output, reference.size()) << st.covers;
    // Chroma block size of one macroblock: 8x8 for 4:2:0, 8x16 for 4:2:2 and 16x16 for 4:4:4. This
    // makes worst_block_mean cover a macroblock in every plane.
    const int cbw = st.chroma_format == 3 ? 16 : 8;
    const int cbh = st.chroma_format == 1 ? 8 : 16;
    for (size_t i = 0; i < ours.size() && i < reference.size(); ++i) {
        const auto& a = ours[i];
        const auto& b = reference[i];
        // Different luma sizes end the test here, since the plane comparison would be meaningless.
        ASSERT_EQ(a.y.size(), b.y.size()) << "frame " << i;
        PlaneDiff dy = Compare(a.y, b.y, st.width, st.height, 16, 16);
        PlaneDiff dcb = Compare(a.cb, b.cb, a.chroma_width, a.chroma_height, cbw, cbh);
        PlaneDiff dcr = Compare(a.cr, b.cr, a.chroma_width, a.chroma_height, cbw, cbh);
        SCOPED_TRACE(std::string(st.file) + " frame " + std::to_string(i) + ": Y psnr " + std::to_string(dy.psnr) +
                     " max " + std::to_string(dy.max_abs) + " block " + std::to_string(dy.worst_block_mean) +
                     "; Cb psnr " + std::to_string(dcb.psnr) + "; Cr psnr " + std::to_string(dcr.psnr));
        // Setting QUILLON_CONFORMANCE_VERBOSE prints the per-frame figures even when every check
        // passes.
        if (getenv("QUILLON_CONFORMANCE_VERBOSE")) {
            printf("%s frame %zu: Y psnr %.2f max %d block %.2f | Cb psnr %.2f max %d | Cr psnr %.2f max %d\n", st.file,
                   i, dy.psnr, dy.max_abs, dy.worst_block_mean, dcb.psnr, dcb.max_abs, dcr.psnr, dcr.max_abs);
        }
        for (const PlaneDiff& d : {dy, dcb, dcr}) {
            // Intra-only streams must stay within 3 of ffmpeg at every sample and reach 55 dB.
            // Streams with P and B pictures only need 40 dB and have no per-sample bound.
            if (st.intra_only) {
                EXPECT_LE(d.max_abs, 3);
                EXPECT_GE(d.psnr, 55.0);
            } else {
                EXPECT_GE(d.psnr, 40.0);
            }
            // Every stream and plane must keep the mean difference of its worst block at or below
            // 2.
            EXPECT_LE(d.worst_block_mean, 2.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Conformance, ::testing::ValuesIn(kStreams),
                         [](const ::testing::TestParamInfo<Stream>& info) {
                             // gtest names may hold only letters, digits and underscores, so
                             // "dvd_like.vob" becomes "dvd_like_vob".
                             std::string name = info.param.file;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
}  // namespace quillon
