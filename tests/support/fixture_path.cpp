#include "support/fixture_path.h"

#include <stdexcept>

#include "support/file_io.h"

namespace vexlo::test {

std::string FixturePath(const std::string& relative) {
  const std::string path = std::string(VEXLO_FIXTURE_DIR) + "/" + relative;
  if (!FileExists(path)) throw std::runtime_error("fixture missing: " + path);
  return path;
}

}  // namespace vexlo::test
