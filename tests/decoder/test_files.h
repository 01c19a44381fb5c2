// Temporary files and patterned bytes for the decoder tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon_test {

// Byte i of the pattern: varies with the position so that misplaced bytes show.
inline uint8_t PatternByte(int64_t i) {
    return static_cast<uint8_t>((i * 131 + (i >> 8) * 7 + (i >> 16)) & 0xFF);
}

inline std::vector<uint8_t> Pattern(int64_t n, int64_t from = 0) {
    std::vector<uint8_t> v(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i) v[static_cast<size_t>(i)] = PatternByte(from + i);
    return v;
}

// A file in a fresh temporary folder, removed with the object. Kept on disk (not
// tmpfs) when possible so that unbuffered reads are exercised.
class TempDir {
public:
    TempDir() {
        std::string base = "/var/tmp/quillon_test_XXXXXX";
        std::vector<char> buf(base.begin(), base.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) {
            std::string alt = "/tmp/quillon_test_XXXXXX";
            buf.assign(alt.begin(), alt.end());
            buf.push_back('\0');
            mkdtemp(buf.data());
        }
        path_ = buf.data();
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline bool FileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

}  // namespace quillon_test
