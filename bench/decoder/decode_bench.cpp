// Decoding speed through the library's exports on a 60-second 720x576 25 fps DVD-like program
// stream, against ffmpeg (single thread, B,G,R output) and libmpeg2's mpeg2dec on the same file.
//
// Usage: decode_bench [stream.vob] [runs]   (default: decode_bench.vob beside the program, made
// with ffmpeg when missing; 3 runs). Every decoder runs single-threaded; each figure is the best
// of the runs in processor time (user + system), which a busy machine disturbs far less than
// wall time. Prints frames per second and the ratios of the targets.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "quillon.h"

namespace {

double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + ts.tv_nsec * 1e-9;
}

double ChildrenCpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    auto tv = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return tv(ru.ru_utime) + tv(ru.ru_stime);
}

bool MakeStream(const std::string& path) {
    // GOP 15 with two B-frames, 6 Mbit/s, interlaced coding, MPEG-2 audio: what a DVD holds.
    const std::string cmd =
        "ffmpeg -v error -nostdin -y -f lavfi -i 'testsrc2=size=720x576:rate=25,noise=alls=6:allf=t' "
        "-f lavfi -i 'sine=frequency=440:sample_rate=48000' -t 60 "
        "-c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -g 15 -bf 2 -flags +ilme+ildct "
        "-c:a mp2 -b:a 192k -f vob '" + path + "'";
    std::printf("making %s ...\n", path.c_str());
    std::fflush(stdout);
    return std::system(cmd.c_str()) == 0;
}

struct Run {
    int frames = 0;
    double seconds = 0;
};

Run DecodeWithLibrary(const std::string& path, int format) {
    Run run;
    const double start = ProcessCpuSeconds();
    if (OpenMPEG2File(const_cast<char*>(path.c_str()), 0, -1) != 1) return run;
    SetMPEG2PixelFormat(format);
    if (format == PixelFormatNone) {
        SkipMPEG2Frames(-1);
    } else {
        while (GetMPEG2Frame() != nullptr) {
        }
    }
    TVideoFileInfo info{};
    GetMPEG2FileInfo(&info);
    CloseMPEG2File();
    run.seconds = ProcessCpuSeconds() - start;
    run.frames = info.FramesOutput;
    return run;
}

// Video frames in the stream by ffprobe's packet count (no decoding).
int CountFrames(const std::string& path) {
    const std::string cmd = "ffprobe -v error -select_streams v:0 -count_packets -show_entries "
                            "stream=nb_read_packets -of csv=p=0 '" + path + "'";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr) return 0;
    int n = 0;
    if (std::fscanf(p, "%d", &n) != 1) n = 0;
    pclose(p);
    return n;
}

// Processor time of the command's processes.
double TimeCommand(const std::string& cmd) {
    const double start = ChildrenCpuSeconds();
    const int rc = std::system(cmd.c_str());
    const double s = ChildrenCpuSeconds() - start;
    if (rc != 0) {
        std::printf("command failed (%d): %s\n", rc, cmd.c_str());
        return -1;
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path = argc > 1 ? argv[1] : "";
    if (path.empty()) {
        path = (std::filesystem::path(argv[0]).parent_path() / "decode_bench.vob").string();
        if (!std::filesystem::exists(path) && !MakeStream(path)) {
            std::printf("could not make the stream with ffmpeg\n");
            return 1;
        }
    }

    // Warm the file cache so that every decoder reads from memory.
    TimeCommand("cat '" + path + "' > /dev/null");

    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    Run rgb, none;
    double ffmpeg = 0, mpeg2dec = 0;
    auto best = [](double& keep, double s) { keep = (keep <= 0 || (s > 0 && s < keep)) ? s : keep; };
    for (int i = 0; i < runs; ++i) {
        const Run a = DecodeWithLibrary(path, PixelFormatRgb24);
        if (i == 0 || a.seconds < rgb.seconds) rgb = a;
        const Run b = DecodeWithLibrary(path, PixelFormatNone);
        if (i == 0 || b.seconds < none.seconds) none = b;
        best(ffmpeg, TimeCommand("ffmpeg -v error -nostdin -threads 1 -i '" + path +
                                 "' -f rawvideo -pix_fmt bgr24 -y /dev/null"));
        best(mpeg2dec, TimeCommand("mpeg2dec -s -o null '" + path + "' > /dev/null 2>&1"));
    }

    const int frames = CountFrames(path);
    auto fps = [](int n, double s) { return s > 0 ? n / s : 0.0; };
    std::printf("stream: %s, %d frames\n", path.c_str(), frames);
    std::printf("quillon RGB24           : %7.3f s  %7.1f fps (%d frames)\n", rgb.seconds, fps(rgb.frames, rgb.seconds),
                rgb.frames);
    std::printf("quillon no output       : %7.3f s  %7.1f fps (%d frames)\n", none.seconds,
                fps(none.frames, none.seconds), none.frames);
    std::printf("ffmpeg -threads 1 bgr24 : %7.3f s  %7.1f fps\n", ffmpeg, fps(frames, ffmpeg));
    std::printf("mpeg2dec -s -o null     : %7.3f s  %7.1f fps\n", mpeg2dec, fps(frames, mpeg2dec));
    if (rgb.frames == 0 || none.frames == 0) {
        std::printf("the library decoded no frames: no ratios\n");
        return 1;
    }
    // The library never outputs the last reference frame, so compare rates, not times.
    if (ffmpeg > 0)
        std::printf("RGB24 fps / ffmpeg fps          : %.2f (target >= 1.0)\n",
                    fps(rgb.frames, rgb.seconds) / fps(frames, ffmpeg));
    if (mpeg2dec > 0)
        std::printf("mpeg2dec fps / no-output fps    : %.2f (target <= 1.25)\n",
                    fps(frames, mpeg2dec) / fps(none.frames, none.seconds));
    return 0;
}
