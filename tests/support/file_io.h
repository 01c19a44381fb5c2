#pragma once
// Whole-file reads and writes of the tests.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vexlo::test {

// The bytes of a file; throws std::runtime_error naming the file when it cannot be read.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);

// Replaces the file with the bytes given; throws std::runtime_error when that fails.
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& path, std::string_view text);

bool FileExists(const std::filesystem::path& path);

}  // namespace vexlo::test
