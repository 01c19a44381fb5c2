/*
 * Tests SingleInstanceLock. A second lock on a held file is refused and reports that another
 * instance runs. The lock is freed when its holder is destroyed. A lock file that cannot be opened
 * yields neither a lock nor a report of another instance. The default path lies in XDG_RUNTIME_DIR
 * when it is set, and otherwise in /tmp with the user id.
 */
#include "app/startup/single_instance.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

#include "support/temp_dir.h"

namespace vexlo {
namespace {

TEST(SingleInstance, SecondLockOnTheSameFileFails) {
  test::TempDir dir;
  const std::string path = dir.File("TVexlo_MainForm.lock");
  {
    SingleInstanceLock first(path);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(first.OtherInstanceRuns());
    // Refused even though the holder is in the same process.
    SingleInstanceLock second(path);
    EXPECT_FALSE(second.Held());
    EXPECT_TRUE(second.OtherInstanceRuns());
  }
  // Released with its holder.
  SingleInstanceLock again(path);
  EXPECT_TRUE(again.Held());
}

TEST(SingleInstance, UnopenableLockFileDoesNotStopTheProgram) {
  SingleInstanceLock lock("/nonexistent-folder/x.lock");
  EXPECT_FALSE(lock.Held());
  EXPECT_FALSE(lock.OtherInstanceRuns());
}

TEST(SingleInstance, DefaultPathFollowsTheRuntimeFolder) {
  const char* old = getenv("XDG_RUNTIME_DIR");
  std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(SingleInstanceLock::DefaultPath(), "/run/user/4242/TVexlo_MainForm.lock");
  unsetenv("XDG_RUNTIME_DIR");
  EXPECT_EQ(SingleInstanceLock::DefaultPath(),
            "/tmp/TVexlo_MainForm-" + std::to_string(getuid()) + ".lock");
  // Puts the variable back as it was before the test; if it was unset, it stays unset.
  if (saved) setenv("XDG_RUNTIME_DIR", saved->c_str(), 1);
}

}  // namespace
}  // namespace vexlo
