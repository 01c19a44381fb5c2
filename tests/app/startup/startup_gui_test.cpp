/*
 * Tests start-up end to end through RunApplication with injected services and hooks. It covers the
 * splash's minimum time and its painting, the main window's title, the failures that end start-up
 * with code 1, a window's shape region, and single-instance behaviour with two real processes. The
 * services send messages into a list, point the decoder folder at the test libraries and put the
 * settings file in a temporary folder. The hooks report the splash (nullptr once removed) and the
 * main window, which the test closes from the event loop so RunApplication returns.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/common/shape_window.h"
#include "app/mainwindow/main_form.h"
#include "app/startup/run_application.h"
#include "app/startup/splash_form.h"
#include "app/qt_app.h"
#include "support/temp_dir.h"

extern char** environ;

namespace vexlo {
namespace {

using namespace std::chrono_literals;

// The decoder folder whose library has every export, used by every case that should start.
const std::string kStubFull = std::string(VEXLO_STUB_DIR) + "/stub_full";

MainFormServices TestServices(const test::TempDir& dir, QStringList* messages) {
  MainFormServices s;
  // Returns an empty name, so no dialog blocks the test.
  s.openFileDialog = [](const QString&) { return QString(); };
  s.showMessage = [messages](const QString& text) { messages->push_back(text); };
  s.openUrl = [](const QUrl&) {};
  s.clock = MillisecondTimer;
  s.decoderFolder = kStubFull;
  s.settingsPath = dir.File("options.dat");
  // A depth of 32 passes the display check. The failure test below uses 16 to fail it.
  s.displayDepth = 32;
  return s;
}

TEST(Startup, SplashStaysAtLeastHalfASecondAndTheMainWindowShowsTheProgramsName) {
  test::App();
  test::TempDir dir;
  QStringList messages;
  QElapsedTimer clock;
  qint64 shownAt = -1, removedAt = -1;
  int paints = 0;
  TSplashForm* current = nullptr;
  StartupHooks hooks;
  // The hook is called with the splash when it is shown and with nullptr when it is removed.
  // Starting the clock at the show makes removedAt the time the splash stayed up.
  hooks.onSplash = [&](TSplashForm* splash) {
    if (splash) {
      clock.start();
      shownAt = 0;
      current = splash;
    } else {
      removedAt = clock.elapsed();
      current = nullptr;
    }
  };
  QString title, displayName;
  hooks.onMainWindow = [&](TVexlo_MainForm& form) {
    title = form.windowTitle();
    displayName = QGuiApplication::applicationDisplayName();
    // Closing through a zero-delay timer closes the window from the event loop, which lets
    // RunApplication return.
    QTimer::singleShot(0, &form, [&form] { form.close(); });
  };
  // Count the splash's paints while it is up.
  QTimer sampler;
  // Reads Paints only while the splash exists. The count rises only if events are processed during
  // the splash's wait.
  QObject::connect(&sampler, &QTimer::timeout, [&] {
    if (current) paints = current->Paints();
  });
  sampler.start(20);
  const int code = RunApplication(test::App(), TestServices(dir, &messages), hooks);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(messages.isEmpty()) << messages.join("; ").toStdString();
  ASSERT_EQ(shownAt, 0);
  EXPECT_GE(removedAt, kSplashMilliseconds);
  EXPECT_GE(paints, 1);  // events were processed during the wait
  // Only the name users are meant to see: the main window's internal name is never shown.
  EXPECT_EQ(title, "Vexlo Pro v2.2");
  EXPECT_NE(displayName, "Vexlo Pro v2.2");  // else Qt would append it to every window's title
}

TEST(Startup, FailuresShowTheirTextAndRemoveTheSplash) {
  test::App();
  struct Case {
    std::string decoderFolder;
    int depth;
    std::string expected;
  };
  test::TempDir empty;
  // An empty folder lacks the decoder library, the second library lacks WriteDataToFile, and depth
  // 16 fails the display check. Each failure's message must contain the expected text.
  const Case cases[] = {
      {empty.Path().string(), 32, "libquillon.so"},
      {std::string(VEXLO_STUB_DIR) + "/stub_missing_last", 32, "WriteDataToFile"},
      {kStubFull, 16, "Display mode is not supported: Must be 24 or 32 bit !"},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    QStringList messages;
    MainFormServices services = TestServices(dir, &messages);
    services.decoderFolder = c.decoderFolder;
    services.displayDepth = c.depth;
    bool removed = false, mainWindow = false;
    StartupHooks hooks;
    // removed ends true only if the last splash report was the removal.
    hooks.onSplash = [&](TSplashForm* s) { removed = s == nullptr; };
    hooks.onMainWindow = [&](TVexlo_MainForm&) { mainWindow = true; };
    EXPECT_EQ(RunApplication(test::App(), services, hooks), 1);
    EXPECT_TRUE(removed);
    EXPECT_FALSE(mainWindow);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_NE(messages[0].toStdString().find(c.expected), std::string::npos) << messages[0].toStdString();
    // Nothing was written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("options.dat")));
  }
}

TEST(Startup, WindowShapeRegion) {
  // The top corner pixels are cut away while their neighbours stay in, and points beyond the right
  // and bottom edges are out.
  const QRegion r = WindowShapeRegion(606, 571, 5);
  EXPECT_FALSE(r.contains(QPoint(0, 0)));
  EXPECT_FALSE(r.contains(QPoint(606, 0)));
  EXPECT_TRUE(r.contains(QPoint(1, 0)));
  EXPECT_TRUE(r.contains(QPoint(0, 1)));
  EXPECT_TRUE(r.contains(QPoint(606, 570)));
  EXPECT_FALSE(r.contains(QPoint(0, 571)));
  EXPECT_FALSE(r.contains(QPoint(607, 300)));
}

// Starts the program with the environment given; returns its pid.
pid_t Spawn(const std::string& program, const std::vector<std::string>& extraEnv) {
  // Copies the inherited environment, dropping every entry whose name an extraEnv entry sets, then
  // appends extraEnv.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    bool replaced = false;
    // Compares the name together with its '='. For example, an inherited "QT_QPA_PLATFORM=xcb" is
    // dropped when extraEnv holds "QT_QPA_PLATFORM=offscreen".
    for (const auto& x : extraEnv) replaced |= entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = program;
  // The program gets only its own name as an argument.
  char* argv[] = {arg0.data(), nullptr};
  pid_t pid = -1;
  // posix_spawn returns an error number rather than setting errno. Callers see -1 and assert pid >
  // 0.
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  return pid;
}

// Whether process Pid holds a lock taken with flock on Path, as /proc/locks lists it
// ("1: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"). A probe with a lock of
// its own would take a free lock for a moment and could turn the starting program away.
bool HoldsFlock(pid_t pid, const std::string& path) {
  struct stat st {};
  // The file must exist, because only its inode identifies it in /proc/locks.
  if (stat(path.c_str(), &st) != 0) return false;
  std::ifstream locks("/proc/locks");
  std::string line;
  while (std::getline(locks, line)) {
    std::istringstream fields(line);
    std::string number, kind, mode, access, device;
    long owner = 0;
    // Reads the entry number, kind, mode, access, owner pid and device triple. Unreadable lines
    // and non-FLOCK entries are skipped.
    if (!(fields >> number >> kind >> mode >> access >> owner >> device) || kind != "FLOCK") continue;
    const size_t colon = device.rfind(':');
    // Matches on the inode after the last colon, not on the device numbers.
    if (owner == pid && colon != std::string::npos && device.substr(colon + 1) == std::to_string(st.st_ino))
      return true;
  }
  return false;
}

TEST(Startup, SecondStartEndsAtOnceWithExitCodeZero) {
  test::TempDir runtime;
  // Owner-only permissions, as a runtime folder normally has.
  chmod(runtime.Path().c_str(), 0700);
  const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime.Path().string(),
                                        "QT_QPA_PLATFORM=offscreen"};
  const std::string program = std::string(VEXLO_BIN_DIR) + "/vexlopro";
  const pid_t first = Spawn(program, env);
  ASSERT_GT(first, 0);
  // Wait until the first instance holds its lock. Both waits poll for up to a minute each: a
  // sanitized start on a busy machine is slow.
  const std::string lockPath = runtime.Path().string() + "/TVexlo_MainForm.lock";
  auto deadline = std::chrono::steady_clock::now() + 60s;
  bool held = false;
  while (!held && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
    held = HoldsFlock(first, lockPath);
  }
  if (!held) {
    int st = 0;
    // Checks whether the first instance had already ended, for the failure message, before killing
    // it.
    const pid_t gone = waitpid(first, &st, WNOHANG);
    kill(first, SIGKILL);
    waitpid(first, &st, 0);
    FAIL() << "the first instance took no lock; it ended: " << (gone == first) << " status " << st;
  }
  const pid_t second = Spawn(program, env);
  ASSERT_GT(second, 0);
  int status = -1;
  pid_t done = 0;
  deadline = std::chrono::steady_clock::now() + 60s;
  while (done == 0 && std::chrono::steady_clock::now() < deadline) {
    done = waitpid(second, &status, WNOHANG);
    if (done == 0) std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(done, second) << "the second start did not end";
  // Kills the second instance on timeout, so the test leaves no process behind.
  if (done == 0) kill(second, SIGKILL), waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The first one still runs.
  EXPECT_EQ(waitpid(first, &status, WNOHANG), 0);
  // The first instance never ends by itself, so the test kills and reaps it.
  kill(first, SIGKILL);
  waitpid(first, &status, 0);
}

}  // namespace
}  // namespace vexlo
