/*
 * Starts weston as a client of the given X display, with its socket and log in a private temporary
 * runtime folder. The constructor spawns it and then polls every 20 ms, for up to 30 s, for the
 * socket file. running_ is set only when the socket appears, so a weston that exits first or never
 * makes it leaves running_ false. Log reads the log file back from the same folder.
 */
#include "support/weston_session.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/file_io.h"
#include "support/spawned_process.h"

namespace vexlo::test {

WestonSession::WestonSession(int display, int width, int height) {
  // The runtime folder holds the socket; Wayland wants it private.
  chmod(RuntimeDir().c_str(), 0700);
  process_ = std::make_unique<SpawnedProcess>(
      std::vector<std::string>{"weston", "--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                               "--width=" + std::to_string(width), "--height=" + std::to_string(height),
                               "--socket=" + Socket()},
      std::map<std::string, std::optional<std::string>>{{"DISPLAY", ":" + std::to_string(display)},
                                                        {"XDG_RUNTIME_DIR", RuntimeDir()},
                                                        {"WAYLAND_DISPLAY", std::nullopt},
                                                        {"WAYLAND_SOCKET", std::nullopt}},
      runtime_.File("weston.log"));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // The loop also stops as soon as weston has exited, leaving running_ false.
  while (process_->Running() && std::chrono::steady_clock::now() < end) {
    if (std::filesystem::exists(runtime_.File(Socket()))) {
      running_ = true;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Defined here, where SpawnedProcess is a complete type, as the unique_ptr needs; process_ is
// declared after runtime_, so it is destroyed before the folder is.
WestonSession::~WestonSession() = default;

std::string WestonSession::Log() const {
  const std::string log = runtime_.File("weston.log");
  return FileExists(log) ? ReadText(log) : "(no log)";
}

}  // namespace vexlo::test
