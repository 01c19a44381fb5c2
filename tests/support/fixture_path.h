#pragma once
// Where the tests find the files the fixture recipes make (tests/fixtures/make_<folder>.sh). Each
// call throws std::runtime_error naming the path when the fixture is not there as a recipe makes
// it, so that a test of a missing or damaged fixture fails with its name, and neither reads an
// empty file nor hands a folder to the code under test.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace vexlo::test {

// The made fixtures under a folder root; the functions below use VEXLO_FIXTURE_DIR.
class FixtureTree {
 public:
  explicit FixtureTree(std::filesystem::path root) : root_(std::move(root)) {}

  // root/relative, a regular file of at least one byte ("fixture missing: PATH", "fixture is not
  // a regular file: PATH", "fixture empty: PATH").
  std::string File(const std::string& relative) const;
  // root/relative, a folder ("fixture folder missing: PATH", "fixture is not a folder: PATH").
  std::string Folder(const std::string& relative) const;
  // The files the recipe made under the folder root/relative and its subfolders, sorted, those
  // whose names end in extension when one is given. They are read from the runner's record of
  // what the recipe made (tests/fixtures/run_recipe.sh: root/.recipes/<folder>.made), not from the
  // folder, and each is checked as File() checks it: a deleted or damaged file fails the walk,
  // naming it, instead of dropping out of it. Throws too when the record names no such file.
  std::vector<std::filesystem::path> Files(const std::string& relative, const std::string& extension = "") const;

 private:
  std::filesystem::path root_;
};

std::string FixturePath(const std::string& relative);
std::string FixtureFolder(const std::string& relative);
std::vector<std::filesystem::path> FixtureFiles(const std::string& relative, const std::string& extension = "");
// The bytes of the fixture file relative (FixturePath).
std::vector<uint8_t> ReadFixture(const std::string& relative);

}  // namespace vexlo::test
