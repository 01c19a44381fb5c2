// Decoding speed through the library's exports against ffmpeg (one thread, video only, B,G,R
// output) and libmpeg2's mpeg2dec (no output), on three kinds of stream made with ffmpeg on
// first use:
//   dvd     60 s 720x576, interlaced coding, GOP 15 with two B-frames, noisy test pattern, VOB
//   vob2    60 s 720x576 of other encoder settings (GOP 12, three B-frames, alternate scan,
//           intra table one, non-linear quantiser, 10-bit DC), a zooming picture, VOB with AC-3
//   hd      20 s 1920x1080 interlaced, elementary stream
//
// Usage: decode_bench [--runs N] [--core C] [--streams DIR] [--library SO] [--baseline SO]
//                     [stream ...]
// Every decoder runs as a child process pinned to one core (C, by default the last core this
// process may use); a figure is the processor time of all the child's threads (user + system,
// its own children included) from wait4, best of N interleaved runs (default 3). Rates are
// frames per processor second. --baseline adds a second build of the library to compare with.
//
// The library's figures come from OpenMPEG2File, which reads without the system's cache in runs
// of whole sectors. Its no-output rate through OpenMPEG2Stream, with a read callback on the page
// cache as the two other decoders read, is shown beside them.
#include <dlfcn.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "quillon.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct StreamKind {
    const char* name;
    const char* file;
    const char* make;  // ffmpeg arguments after "ffmpeg -v error -nostdin -y", output path appended
};

const StreamKind kKinds[] = {
    {"dvd 720x576", "dvd_720x576.vob",
     "-f lavfi -i testsrc2=size=720x576:rate=25,noise=alls=6:allf=t -f lavfi -i sine=frequency=440:sample_rate=48000 "
     "-t 60 -c:v mpeg2video -b:v 6M -maxrate 9M -bufsize 1835k -g 15 -bf 2 -flags +ilme+ildct "
     "-c:a mp2 -b:a 192k -f vob"},
    {"vob2 720x576", "vob2_720x576.vob",
     "-f lavfi -i mandelbrot=size=720x576:rate=25 -f lavfi -i sine=frequency=330:sample_rate=48000 "
     "-t 60 -c:v mpeg2video -b:v 8M -maxrate 9.5M -bufsize 1835k -qmax 28 -g 12 -bf 3 -flags +ilme+ildct -top 1 "
     "-alternate_scan 1 -intra_vlc 1 -non_linear_quant 1 -dc 10 -c:a ac3 -b:a 192k -f vob"},
    {"hd 1920x1080i", "hd_1920x1080i.m2v",
     "-f lavfi -i testsrc2=size=1920x1080:rate=25,noise=alls=3:allf=t -t 20 -c:v mpeg2video -b:v 20M -maxrate 25M "
     "-bufsize 7340k -g 15 -bf 2 -flags +ilme+ildct -f mpeg2video"},
};

struct Result {
    double seconds = -1;  // processor seconds, < 0 when the run failed
    long max_rss_kb = 0;
    std::string out;      // the child's standard output
};

std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && s[i] == ' ') ++i;
        size_t j = s.find(' ', i);
        if (j == std::string::npos) j = s.size();
        if (j > i) words.push_back(s.substr(i, j - i));
        i = j;
    }
    return words;
}

// Runs argv, collects its standard output (standard error is dropped) and its resource use.
Result Run(const std::vector<std::string>& args) {
    Result r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return r;
    }
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    rusage ru{};
    if (wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
    auto tv = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    r.seconds = tv(ru.ru_utime) + tv(ru.ru_stime);
    r.max_rss_kb = ru.ru_maxrss;
    return r;
}

int g_stream_fd = -1;

uint32_t ReadStream(int64_t position, char* buffer, uint32_t count, uintptr_t /*user*/) {
    const ssize_t n = pread(g_stream_fd, buffer, count, position);
    return n < 0 ? 0 : static_cast<uint32_t>(n);
}

// Child mode: decodes the whole stream through the library at so_path, opened with
// OpenMPEG2File (source "file") or OpenMPEG2Stream on a buffered descriptor (source "stream"),
// and prints the frames output.
int DecodeOnly(const char* so_path, const char* source, const char* stream, int format) {
    void* lib = dlopen(so_path, RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return 2;
    auto open_file = reinterpret_cast<decltype(&OpenMPEG2File)>(dlsym(lib, "OpenMPEG2File"));
    auto open_stream = reinterpret_cast<decltype(&OpenMPEG2Stream)>(dlsym(lib, "OpenMPEG2Stream"));
    auto set_format = reinterpret_cast<decltype(&SetMPEG2PixelFormat)>(dlsym(lib, "SetMPEG2PixelFormat"));
    auto frame = reinterpret_cast<decltype(&GetMPEG2Frame)>(dlsym(lib, "GetMPEG2Frame"));
    auto skip = reinterpret_cast<decltype(&SkipMPEG2Frames)>(dlsym(lib, "SkipMPEG2Frames"));
    auto file_info = reinterpret_cast<decltype(&GetMPEG2FileInfo)>(dlsym(lib, "GetMPEG2FileInfo"));
    auto close_file = reinterpret_cast<decltype(&CloseMPEG2File)>(dlsym(lib, "CloseMPEG2File"));
    if (!open_file || !open_stream || !set_format || !frame || !skip || !file_info || !close_file) return 2;
    set_format(format);
    if (std::strcmp(source, "file") == 0) {
        if (open_file(stream, 0, -1) != 1) return 3;
    } else {
        g_stream_fd = open(stream, O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (g_stream_fd < 0 || fstat(g_stream_fd, &st) != 0) return 3;
        if (open_stream(ReadStream, 0, st.st_size, 0) != 1) return 3;
    }
    if (format == PixelFormatNone) {
        skip(-1);
    } else {
        while (frame() != nullptr) {
        }
    }
    TVideoFileInfo info{};
    file_info(&info);
    close_file();
    std::printf("%d\n", info.FramesOutput);
    return 0;
}

bool MakeStream(const StreamKind& kind, const fs::path& path) {
    const fs::path part = path.string() + ".part";
    std::printf("making %s with ffmpeg ...\n", path.c_str());
    std::fflush(stdout);
    std::vector<std::string> args = {"ffmpeg", "-v", "error", "-nostdin", "-y"};
    for (const std::string& w : Split(kind.make)) args.push_back(w);
    args.push_back(part.string());
    if (Run(args).seconds < 0) return false;
    fs::rename(part, path);
    return true;
}

// Video frames in the stream by ffprobe's packet count (no decoding).
int CountFrames(const std::string& path) {
    const Result r = Run({"ffprobe", "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries",
                          "stream=nb_read_packets", "-of", "csv=p=0", path});
    return r.seconds < 0 ? 0 : std::atoi(r.out.c_str());
}

void WarmPageCache(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return;
    std::vector<char> buf(1 << 20);
    while (std::fread(buf.data(), 1, buf.size(), f) == buf.size()) {
    }
    std::fclose(f);
}

int LastAllowedCore() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    int last = 0;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) last = c;
    return last;
}

// A column of the table: one decoder command, best of the runs.
struct Column {
    std::string title;
    bool ours;  // frames come from the library's own count
    std::vector<std::string> args;
    Result best;
    int frames = 0;
    double Fps(int stream_frames) const {
        const int n = ours ? frames : stream_frames;
        return best.seconds > 0 ? n / best.seconds : 0.0;
    }
};

double GeometricMean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += std::log(std::max(x, 1e-9));
    return v.empty() ? 0 : std::exp(s / static_cast<double>(v.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--decode") == 0)
        return DecodeOnly(argv[2], argv[3], argv[4], std::atoi(argv[5]));

    const fs::path self = fs::canonical("/proc/self/exe");
    int runs = 3;
    int core = LastAllowedCore();
    fs::path dir = self.parent_path() / "decode_bench_streams";
    std::string library = (self.parent_path() / "libquillon.so").string();
    std::string baseline;
    std::vector<std::string> given;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool value = i + 1 < argc;
        if (a == "--runs" && value) runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--core" && value) core = std::atoi(argv[++i]);
        else if (a == "--streams" && value) dir = argv[++i];
        else if (a == "--library" && value) library = fs::canonical(argv[++i]).string();
        else if (a == "--baseline" && value) baseline = fs::canonical(argv[++i]).string();
        else if (a.rfind("--", 0) == 0) {
            std::printf("unknown option %s\n", a.c_str());
            return 2;
        } else given.push_back(a);
    }

    std::vector<std::pair<std::string, std::string>> streams;  // name, path
    if (given.empty()) {
        fs::create_directories(dir);
        for (const StreamKind& k : kKinds) {
            const fs::path p = dir / k.file;
            if (!fs::exists(p) && !MakeStream(k, p)) {
                std::printf("could not make %s with ffmpeg\n", p.c_str());
                return 1;
            }
            streams.emplace_back(k.name, p.string());
        }
    } else {
        for (const std::string& p : given) streams.emplace_back(fs::path(p).filename().string(), p);
    }

    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(core, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) {
        std::printf("could not pin to core %d\n", core);
        return 1;
    }

    std::printf("pinned to core %d, best of %d interleaved runs, frames per processor second\n\n", core, runs);
    std::printf("| stream | ours RGB24 | ours no output |%s mpeg2dec -o null | ffmpeg -threads 1 -an bgr24 | "
                "no output / mpeg2dec | RGB24 / ffmpeg | RGB24 / mpeg2dec | peak RSS RGB24 | ours no output, "
                "OpenMPEG2Stream |\n",
                baseline.empty() ? "" : " baseline RGB24 | baseline no output |");
    std::printf("|---|---|---|%s---|---|---|---|---|---|---|\n", baseline.empty() ? "" : "---|---|");
    std::fflush(stdout);

    std::vector<double> none_ratio, ffmpeg_ratio, rgb_mpeg2dec_ratio;
    const std::string me = self.string();
    for (const auto& [name, path] : streams) {
        WarmPageCache(path);
        const bool program_stream = fs::path(path).extension() != ".m2v";
        std::vector<std::string> mpeg2dec = {"mpeg2dec"};
        if (program_stream) mpeg2dec.push_back("-s");
        mpeg2dec.insert(mpeg2dec.end(), {"-o", "null", path});
        std::vector<Column> cols = {
            {"ours RGB24", true, {me, "--decode", library, "file", path, std::to_string(PixelFormatRgb24)}, {}, 0},
            {"ours none", true, {me, "--decode", library, "file", path, std::to_string(PixelFormatNone)}, {}, 0},
            {"mpeg2dec", false, mpeg2dec, {}, 0},
            {"ffmpeg", false,
             {"ffmpeg", "-v", "error", "-nostdin", "-threads", "1", "-filter_threads", "1", "-i", path, "-an", "-sn",
              "-f", "rawvideo", "-pix_fmt", "bgr24", "-y", "/dev/null"},
             {}, 0},
            {"ours none, stream", true, {me, "--decode", library, "stream", path, std::to_string(PixelFormatNone)}, {}, 0},
        };
        if (!baseline.empty()) {
            cols.push_back(
                {"base RGB24", true, {me, "--decode", baseline, "file", path, std::to_string(PixelFormatRgb24)}, {}, 0});
            cols.push_back(
                {"base none", true, {me, "--decode", baseline, "file", path, std::to_string(PixelFormatNone)}, {}, 0});
        }
        for (int i = 0; i < runs; ++i) {
            for (Column& c : cols) {
                const Result r = Run(c.args);
                if (r.seconds < 0) {
                    std::printf("failed: %s\n", c.args[0].c_str());
                    return 1;
                }
                if (c.best.seconds < 0 || r.seconds < c.best.seconds) c.best = r;
                if (c.ours) c.frames = std::atoi(r.out.c_str());
            }
        }
        const int frames = CountFrames(path);
        const double rgb = cols[0].Fps(frames), none = cols[1].Fps(frames);
        const double m2d = cols[2].Fps(frames), ff = cols[3].Fps(frames);
        none_ratio.push_back(none / m2d);
        ffmpeg_ratio.push_back(rgb / ff);
        rgb_mpeg2dec_ratio.push_back(rgb / m2d);
        std::printf("| %s | %.0f | %.0f |", name.c_str(), rgb, none);
        if (!baseline.empty()) std::printf(" %.0f | %.0f |", cols[5].Fps(frames), cols[6].Fps(frames));
        std::printf(" %.0f | %.0f | %.2f | %.2f | %.2f | %.0f MiB | %.0f |\n", m2d, ff, none / m2d, rgb / ff, rgb / m2d,
                    cols[0].best.max_rss_kb / 1024.0, cols[4].Fps(frames));
        std::fflush(stdout);
    }

    struct Target {
        const char* what;
        const std::vector<double>& ratios;
        double goal;
    };
    const Target targets[] = {{"no output / mpeg2dec", none_ratio, 1.0},
                              {"RGB24 / ffmpeg", ffmpeg_ratio, 1.4},
                              {"RGB24 / mpeg2dec", rgb_mpeg2dec_ratio, 0.8}};
    std::printf("\n");
    for (const Target& t : targets) {
        const double mean = GeometricMean(t.ratios);
        const double low = *std::min_element(t.ratios.begin(), t.ratios.end());
        const bool met = mean >= t.goal && low >= 0.9 * t.goal;
        std::printf("%-22s geometric mean %.2f, lowest %.2f (target mean >= %.2f, each >= %.2f): %s\n", t.what, mean,
                    low, t.goal, 0.9 * t.goal, met ? "met" : "not met");
    }
    return 0;
}
