#pragma once
// Where the tests find the files the fixture recipes make (tests/fixtures/make_<folder>.sh).
#include <string>

namespace vexlo::test {

// VEXLO_FIXTURE_DIR/relative, a file or a folder; throws std::runtime_error naming that path when
// there is nothing there, so that a test of a missing fixture fails with its name.
std::string FixturePath(const std::string& relative);

}  // namespace vexlo::test
