/*
 * Checks fixture paths under a root before tests use them, throwing with the path when one is not
 * as expected. File and Folder check a single path's type, and File also checks its size. Files
 * lists the files a recipe made from its record, filters them by subfolder and suffix, sorts them
 * and passes each through File. The free functions do the same under the root VEXLO_FIXTURE_DIR
 * names.
 */
#include "support/fixture_path.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "support/file_io.h"

namespace vexlo::test {

namespace fs = std::filesystem;

std::string FixtureTree::File(const std::string& relative) const {
  const fs::path path = root_ / relative;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  // A status that cannot be read counts as missing, since exists is false for it.
  if (!fs::exists(status)) throw std::runtime_error("fixture missing: " + path.string());
  if (!fs::is_regular_file(status)) throw std::runtime_error("fixture is not a regular file: " + path.string());
  // On error file_size sets ec, so a size that cannot be read is reported as empty too.
  if (fs::file_size(path, ec) == 0 || ec) throw std::runtime_error("fixture empty: " + path.string());
  return path.string();
}

std::string FixtureTree::Folder(const std::string& relative) const {
  const fs::path path = root_ / relative;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);
  if (!fs::exists(status)) throw std::runtime_error("fixture folder missing: " + path.string());
  if (!fs::is_directory(status)) throw std::runtime_error("fixture is not a folder: " + path.string());
  return path.string();
}

std::vector<fs::path> FixtureTree::Files(const std::string& relative, const std::string& extension) const {
  // The record's lines: "TYPE SIZE MTIME NAME", NAME relative to the recipe's folder.
  const std::string folder = relative.substr(0, relative.find('/'));
  // For relative "png/bad", folder is "png" and under is "bad/". For "png" alone, under is empty
  // and every file line of the record passes the prefix test.
  const std::string under = relative.size() > folder.size() ? relative.substr(folder.size() + 1) + "/" : "";
  const fs::path record = root_ / ".recipes" / (folder + ".made");
  std::string text;
  try {
    text = ReadText(record);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("no record of the fixtures made in " + (root_ / folder).string() + ": " + e.what());
  }
  std::vector<fs::path> files;  // relative to the recipe's folder
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("f ", 0) != 0) continue;
    // NAME is everything after the third field, so names with spaces survive. A line whose size or
    // time field has no following space throws.
    const size_t size_end = line.find(' ', 2), time_end = line.find(' ', size_end + 1);
    if (size_end == std::string::npos || time_end == std::string::npos)
      throw std::runtime_error("cannot read the record " + record.string() + " at: " + line);
    const std::string made = line.substr(time_end + 1);
    if (made.rfind(under, 0) != 0) continue;
    // A plain string suffix test, so an extension given without its dot matches any name ending in
    // those letters.
    if (made.size() < extension.size() || made.compare(made.size() - extension.size(), extension.size(), extension) != 0)
      continue;
    files.emplace_back(made);
  }
  if (files.empty())
    throw std::runtime_error("no fixture files" + (extension.empty() ? "" : " ending in " + extension) + " made in " +
                             (root_ / relative).string());
  std::sort(files.begin(), files.end());  // as a walk of the folder gives them (CorpusFiles)
  // Checked in that order, so that the first damaged file is the one named.
  for (fs::path& file : files) file = File(folder + "/" + file.string());
  return files;
}

std::string FixturePath(const std::string& relative) { return FixtureTree(VEXLO_FIXTURE_DIR).File(relative); }

std::string FixtureFolder(const std::string& relative) { return FixtureTree(VEXLO_FIXTURE_DIR).Folder(relative); }

std::vector<fs::path> FixtureFiles(const std::string& relative, const std::string& extension) {
  return FixtureTree(VEXLO_FIXTURE_DIR).Files(relative, extension);
}

std::vector<uint8_t> ReadFixture(const std::string& relative) { return ReadBytes(FixturePath(relative)); }

}  // namespace vexlo::test
