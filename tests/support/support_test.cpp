// The shared test helpers: what the other tests take on trust.
#include <fcntl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_io.h"
#include "support/fixture_path.h"
#include "support/fuzz_replay.h"
#include "support/read_only_folder.h"
#include "support/scoped_env.h"
#include "support/small_file_system.h"
#include "support/spawned_process.h"
#include "support/syscall_trace.h"
#include "support/temp_dir.h"
#include "support/tool_runner.h"
#include "support/xvfb_server.h"

namespace vexlo::test {
namespace {

namespace fs = std::filesystem;

// The message of the std::runtime_error that call throws; empty when it throws none.
template <typename Call>
std::string ErrorOf(Call call) {
  try {
    call();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(TempDir, FreshFoldersRemovedWithReadOnlyContents) {
  fs::path kept;
  {
    TempDir a, b;
    ASSERT_TRUE(fs::is_directory(a.Path()));
    EXPECT_NE(a.Path(), b.Path());
    EXPECT_TRUE(a.Entries().empty());
    a.Write("z.txt", "z");
    fs::create_directory(a.Path() / "locked");
    WriteText(a.Path() / "locked" / "f", "x");
    fs::permissions(a.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(a.Entries(), (std::vector<std::string>{"locked", "z.txt"}));
    kept = a.Path();
  }
  EXPECT_FALSE(fs::exists(kept));
}

TEST(TempDir, FirstUsableBase) {
  const TempDir inner;
  const TempDir dir("x_", {"/nonexistent/folder", inner.Path()});
  EXPECT_EQ(dir.Path().parent_path(), inner.Path());
  EXPECT_EQ(dir.Path().filename().string().rfind("x_", 0), 0u);
}

// Read-only for this thread whoever runs the test (root too), writable again afterwards.
TEST(ReadOnlyFolder, RefusesNewFilesUntilItGoes) {
  TempDir dir;
  {
    ReadOnlyFolder read_only(dir.Path());
    EXPECT_FALSE(read_only.Writable());
    EXPECT_THROW(WriteText(dir.Path() / "a.txt", "a"), std::exception);
    EXPECT_TRUE(dir.Entries().empty());
  }
  WriteText(dir.Path() / "b.txt", "b");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"b.txt"});
}

TEST(ScopedEnv, SetsOrUnsetsThenPutsBack) {
  const char* name = "VEXLO_SCOPED_ENV_TEST";
  unsetenv(name);
  {
    ScopedEnv set(name, "one");
    EXPECT_STREQ(getenv(name), "one");
    {
      ScopedEnv inner(name, std::nullopt);
      EXPECT_EQ(getenv(name), nullptr);
    }
    EXPECT_STREQ(getenv(name), "one");
  }
  EXPECT_EQ(getenv(name), nullptr);
}

TEST(FileIo, BytesRoundTripAndMissingFiles) {
  const TempDir dir;
  std::vector<uint8_t> bytes(300);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
  WriteBytes(dir.File("b"), bytes);
  EXPECT_EQ(ReadBytes(dir.File("b")), bytes);
  EXPECT_EQ(ReadText(dir.File("b")).size(), bytes.size());
  // A missing file, and a folder: the error names it.
  for (const std::string& unreadable : {dir.File("none"), dir.Path().string()}) {
    EXPECT_NE(ErrorOf([&] { ReadBytes(unreadable); }).find("cannot read " + unreadable + ": "), std::string::npos);
    EXPECT_NE(ErrorOf([&] { ReadText(unreadable); }).find("cannot read " + unreadable + ": "), std::string::npos);
  }
  EXPECT_FALSE(FileExists(dir.File("none")));
  EXPECT_THROW(WriteText(dir.File("none/x"), "x"), std::runtime_error);
}

// A fixture file of at least one byte, a fixture folder, or an error naming what is there instead.
TEST(FixturePath, TheMadeFixtureOrAnErrorNamingIt) {
  const TempDir dir;
  WriteText(dir.File("made.bin"), "x");
  WriteText(dir.File("empty.bin"), "");
  fs::create_directory(dir.Path() / "folder");
  const FixtureTree tree(dir.Path());
  EXPECT_EQ(tree.File("made.bin"), dir.File("made.bin"));
  EXPECT_EQ(tree.Folder("folder"), dir.File("folder"));
  const struct {
    std::string call;
    std::function<void()> run;
    std::string error;
  } cases[] = {
      {"File, missing", [&] { tree.File("none"); }, "fixture missing: " + dir.File("none")},
      {"File, empty", [&] { tree.File("empty.bin"); }, "fixture empty: " + dir.File("empty.bin")},
      {"File, a folder", [&] { tree.File("folder"); }, "fixture is not a regular file: " + dir.File("folder")},
      {"Folder, missing", [&] { tree.Folder("none"); }, "fixture folder missing: " + dir.File("none")},
      {"Folder, a file", [&] { tree.Folder("made.bin"); }, "fixture is not a folder: " + dir.File("made.bin")},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.run), c.error) << c.call;
  // The functions look in VEXLO_FIXTURE_DIR.
  EXPECT_EQ(FixturePath("locale/de_DE.UTF-8/LC_NUMERIC"), VEXLO_FIXTURE_DIR "/locale/de_DE.UTF-8/LC_NUMERIC");
  EXPECT_EQ(FixtureFolder("locale/de_DE.UTF-8"), VEXLO_FIXTURE_DIR "/locale/de_DE.UTF-8");
  EXPECT_EQ(ErrorOf([] { FixturePath("locale/de_DE.UTF-8"); }),
            "fixture is not a regular file: " VEXLO_FIXTURE_DIR "/locale/de_DE.UTF-8");
}

TEST(ToolRunner, StatusOutputAndStandardError) {
  EXPECT_EQ(RunTool("printf 'a\\0b'; exit 3").status, 3);
  EXPECT_EQ(RunTool("printf 'a\\0b'").output, std::string("a\0b", 3));
  EXPECT_EQ(RunTool("echo out; echo err >&2").output, "out\n");
  EXPECT_EQ(RunTool("echo out; echo err >&2", Stderr::Merge).output, "out\nerr\n");
  EXPECT_EQ(RunTool("kill -9 $$").status, -1);
  EXPECT_TRUE(HaveTool("sh"));
  EXPECT_FALSE(HaveTool("no-such-tool-here"));
  for (const std::string text : {"plain", "it's", "a b;c", "$HOME `x` \"q\" \\"})
    EXPECT_EQ(RunTool("printf %s " + ShellQuote(text)).output, text);
}

// Whether no process has pid, or it has ended and only waits to be reaped.
bool Gone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return true;
  const size_t name_end = text.rfind(')');
  return name_end == std::string::npos || text.substr(name_end, 3) == ") Z" || text.substr(name_end, 3) == ") X";
}

// A tool that hangs fails the test, naming its command, once its time is up, and it is killed
// with what it started.
TEST(ToolRunner, AHungToolFailsTheTestNamingItAndIsKilled) {
  const TempDir dir;
  const struct {
    const char* name;
    std::string command;  // writes the pids to kill in PIDS
    std::string output;   // what it wrote before it hung
  } cases[] = {
      {"the tool", "echo before; echo $$ >PIDS; exec sleep 1000", "before\n"},
      {"a tool waiting for its child", "sleep 1000 & echo $$ $! >PIDS; wait", ""},
      {"a child holding the tool's output", "sleep 1000 & echo $! >PIDS", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string pids = dir.File("pids" + std::to_string(++n));
    std::string command = c.command;
    command.replace(command.find("PIDS"), 4, ShellQuote(pids));
    // In a child process, so that a runner that waits for ever fails this test too.
    const ChildResult run = RunInChild([&] {
      testing::TestPartResultArray failures;
      ToolResult result;
      {
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        result = RunTool(command, Stderr::Discard, 1);
      }
      std::string seen = "status " + std::to_string(result.status) + ", output \"" + result.output + "\"";
      for (int i = 0; i < failures.size(); ++i) {
        const std::string message = failures.GetTestPartResult(i).message();
        seen += "; failure: " + message.substr(0, message.find("\nGoogle Test trace:"));
      }
      return seen;
    }, 60);
    const std::string failure = "Failed\nthe tool still ran after 1 s, killed: " + command;
    EXPECT_EQ(run.output, "status -1, output \"" + c.output + "\"; failure: " + failure) << run.Describe();
    std::istringstream started(FileExists(pids) ? ReadText(pids) : "");
    int count = 0;
    for (pid_t pid; started >> pid; ++count) {
      // SIGKILL ends a process soon after kill() returns; the bound only catches one that lives on.
      int polls = 0;
      while (!Gone(pid) && ++polls < 3000) usleep(10000);
      EXPECT_TRUE(Gone(pid)) << "pid " << pid << " still runs";
      if (!Gone(pid)) kill(pid, SIGKILL);
    }
    EXPECT_GT(count, 0) << "the command wrote no pid";
  }
}

// The server runs on the display it names, and has gone, its socket too, once the XvfbServer
// has; no server answers on UnusedDisplay().
TEST(XvfbServer, RunsOnItsDisplayAndHasGoneAfterwards) {
  std::string display;
  {
    const XvfbServer server;
    ASSERT_TRUE(server.Running()) << "Xvfb did not start";
    display = std::to_string(server.Display());
    const std::string root = RunXTool("xwininfo -display :" + display + " -root").output;
    EXPECT_NE(root.find("Width: 1280\n  Height: 1024\n  Depth: 24\n"), std::string::npos) << root;
    EXPECT_TRUE(fs::exists("/tmp/.X11-unix/X" + display));
  }
  EXPECT_FALSE(fs::exists("/tmp/.X11-unix/X" + display));
  EXPECT_NE(RunXTool("xwininfo -display :" + display + " -root").status, 0);
  EXPECT_NE(RunXTool("xwininfo -display :" + std::to_string(UnusedDisplay()) + " -root").status, 0);
}

std::vector<std::vector<uint8_t>> g_seen;
int Record(const uint8_t* data, size_t size) {
  g_seen.emplace_back(data, data + size);
  return 0;
}

TEST(FuzzReplay, FilesTruncationsAndDamage) {
  const TempDir dir;
  WriteText(dir.File("b.bin"), "bb");
  WriteText(dir.File("a.png"), "aaa");
  fs::create_directory(dir.Path() / "sub");
  WriteText(dir.Path() / "sub" / "c.png", "c");
  const auto files = CorpusFiles(dir.Path());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].filename(), "a.png");
  EXPECT_EQ(CorpusFiles(dir.Path(), ".png").size(), 2u);
  EXPECT_NE(ErrorOf([&] { CorpusFiles(dir.File("none")); }).find(dir.File("none")), std::string::npos);

  g_seen.clear();
  EXPECT_EQ(ReplayFiles(&Record, files), 3u);
  EXPECT_EQ(g_seen[1], (std::vector<uint8_t>{'b', 'b'}));

  g_seen.clear();
  ReplayTruncations(&Record, {1, 2, 3});
  EXPECT_EQ(g_seen, (std::vector<std::vector<uint8_t>>{{}, {1}, {1, 2}}));

  const std::vector<uint8_t> data(64, 0x55);
  std::mt19937 rng(5);
  g_seen.clear();
  ReplayDamaged(&Record, data, rng, {.rounds = 50, .max_edits = 3, .flips_only = true});
  ASSERT_EQ(g_seen.size(), 50u);
  int changed = 0;
  for (const auto& d : g_seen) {
    ASSERT_EQ(d.size(), data.size());
    int bits = 0;
    for (size_t i = 0; i < d.size(); ++i) bits += __builtin_popcount(d[i] ^ data[i]);
    EXPECT_LE(bits, 3);  // two flips of one bit cancel
    changed += bits > 0;
  }
  EXPECT_GE(changed, 45);
}

TEST(ChildProcess, OutputExitSignalsAndHangs) {
  const ChildResult ok = RunInChild([] { return std::string("from the child"); });
  EXPECT_TRUE(ok.Exited()) << ok.Describe();
  EXPECT_EQ(ok.output, "from the child");
  const ChildResult killed = RunInChild([]() -> std::string {
    kill(getpid(), SIGKILL);
    return "never";
  });
  EXPECT_TRUE(killed.KilledBy(SIGKILL)) << killed.Describe();
  EXPECT_EQ(killed.output, "");
  const ChildResult thrown = RunInChild([]() -> std::string { throw std::runtime_error("x"); });
  EXPECT_EQ(thrown.Describe(), "exit 70");
  // A child that never ends is killed once the timeout has passed.
  const ChildResult hung = RunInChild([]() -> std::string {
    for (;;) pause();
  }, 1);
  EXPECT_FALSE(hung.finished);
  EXPECT_EQ(hung.Describe(), "timed out");
}

// A child reaped behind its SpawnedProcess's back (by a wait for any child, or by the kernel
// while SIGCHLD is ignored) has ended, and End() sends its pid no signal: the pid may be
// another process's by now.
TEST(SpawnedProcess, AChildReapedElsewhereHasEndedAndIsNeverSignalled) {
  bool traced = true;
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "SIGCHLD ignored" : "reaped by a wait for any child");
    // Runs then on a SpawnedProcess of a program that ended and was reaped elsewhere; in a
    // child process, which has no other children.
    const auto reaped_elsewhere = [&](const std::function<void(SpawnedProcess&)>& then) {
      if (ignored) signal(SIGCHLD, SIG_IGN);
      SpawnedProcess spawned({"true"}, {});
      // With SIGCHLD ignored the wait fails once every child has ended.
      while (waitpid(-1, nullptr, 0) > 0) {
      }
      then(spawned);
    };
    // The bounds only catch a hang: End() of the ended program returns at once.
    const ChildResult ended = RunInChild([&] {
      std::string seen;
      reaped_elsewhere([&](SpawnedProcess& spawned) {
        seen = spawned.Running() ? "running" : "ended";
        spawned.End(SIGTERM);
      });
      return seen + ", End() returned";
    }, 30);
    EXPECT_EQ(ended.output, "ended, End() returned") << ended.Describe();
    // End() alone, as the first call on it.
    try {
      const auto end_alone = [&] { reaped_elsewhere([](SpawnedProcess& spawned) { spawned.End(SIGTERM); }); };
      const std::optional<std::string> trace = TraceSystemCalls("kill", end_alone, 30);
      if (trace) {
        EXPECT_EQ(*trace, "") << "End() signalled the pid of an ended child";
      }
      traced = traced && trace;
    } catch (const std::runtime_error& e) {
      ADD_FAILURE() << e.what();
    }
  }
  if (!traced) GTEST_SKIP() << "strace cannot trace here";
}

TEST(SmallFileSystem, FillsUpAndIsSeenOnlyInside) {
  TempDir dir;
  const std::string folder = dir.File("small");
  std::filesystem::create_directory(folder);
  const std::optional<std::string> r = OnSmallFileSystem(folder, 64 * 1024, [&] {
    const int fd = open((folder + "/big").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    const std::string block(4096, 'x');
    int64_t written = 0;
    ssize_t n;
    while ((n = write(fd, block.data(), block.size())) > 0) written += n;
    const int err = errno;
    close(fd);
    return std::to_string(written) + " " + strerror(err);
  });
  if (!r) GTEST_SKIP() << "no tmpfs can be mounted here";
  EXPECT_EQ(*r, "65536 No space left on device");
  EXPECT_TRUE(std::filesystem::is_empty(folder));  // the mount was the child's alone
}

TEST(SyscallTrace, ShowsTheCallsWithTheirPaths) {
  TempDir dir;
  const std::string path = dir.File("synced");
  const std::optional<std::string> trace = TraceSystemCalls("fsync", [&] {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    fsync(fd);
    close(fd);
  });
  if (!trace) GTEST_SKIP() << "strace cannot trace here";
  EXPECT_NE(trace->find("fsync(" ), std::string::npos) << *trace;
  EXPECT_NE(trace->find("<" + path + ">) = 0"), std::string::npos) << *trace;
  EXPECT_EQ(trace->find("close("), std::string::npos) << *trace;  // only the calls asked for
}

// scripts/deps.sh installs strace: its absence is an error, not a machine that cannot trace.
TEST(SyscallTrace, MissingStraceThrowsNamingIt) {
  const TempDir empty;
  const ScopedEnv path("PATH", empty.Path().string());
  try {
    TraceSystemCalls("fsync", [] {});
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("strace missing"), std::string::npos) << e.what();
  }
}

TEST(SyscallTrace, WorkThatFailsOrHangsThrows) {
  if (!TraceSystemCalls("fsync", [] {})) GTEST_SKIP() << "strace cannot trace here";
  EXPECT_THROW(TraceSystemCalls("fsync", [] { throw std::runtime_error("work failed"); }), std::runtime_error);
  EXPECT_EQ(ErrorOf([] {
              TraceSystemCalls("fsync", [] {
                for (;;) pause();
              }, 1);
            }),
            "the traced work still ran after 1 s");
}

}  // namespace
}  // namespace vexlo::test
