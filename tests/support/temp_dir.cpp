/*
 * Creates uniquely named folders with mkdtemp, trying each given base in order before the system's
 * temporary folder. On destruction it removes a folder and its contents after granting the owner
 * full rights on every directory. ProcessTempFile keeps one such folder alive until the program
 * exits.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <stdexcept>

#include "support/file_io.h"

namespace vexlo::test {

namespace fs = std::filesystem;

namespace {

bool MakeIn(const fs::path& base, const std::string& prefix, fs::path& made) {
  std::string pattern = (base / (prefix + "XXXXXX")).string();
  // mkdtemp fills in the XXXXXX in place; on failure made is left unchanged.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  made = pattern;
  return true;
}

}  // namespace

TempDir::TempDir(const std::string& prefix) : TempDir(prefix, {}) {}

TempDir::TempDir(const std::string& prefix, const std::vector<fs::path>& bases) {
  for (const fs::path& base : bases)
    if (MakeIn(base, prefix, path_)) return;
  if (!MakeIn(fs::temp_directory_path(), prefix, path_))
    throw std::runtime_error("cannot make a temporary folder " + prefix);
}

TempDir::~TempDir() {
  // The error_code overloads keep the destructor from throwing; a failure only leaves files
  // behind.
  std::error_code ec;
  // Tests take write permission away to provoke failures; give it back to remove everything.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::string TempDir::Write(const std::string& name, std::string_view content) const {
  const std::string path = File(name);
  WriteText(path, content);
  return path;
}

std::vector<std::string> TempDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ProcessTempFile(const std::string& name) {
  static const TempDir folder("vexlo_process_");
  return folder.File(name);
}

}  // namespace vexlo::test
