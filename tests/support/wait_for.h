#pragma once
// Waiting for an effect in a Qt test (header only, for the programs that link Qt): the
// condition is polled with the event loop running in between, so a test goes on as soon as it
// holds, and fails only after a time no loaded machine needs.
#include <QElapsedTimer>
#include <QTest>
#include <functional>

namespace vexlo::test {

// Polls ready() for up to ms (30 s by default), the event loop running in between. False
// when ready() never held: the caller fails its test then.
[[nodiscard]] inline bool WaitFor(const std::function<bool()>& ready, int ms = 30000) {
  QElapsedTimer clock;
  clock.start();
  while (!ready()) {
    if (clock.elapsed() > ms) return false;
    QTest::qWait(20);
  }
  return true;
}

}  // namespace vexlo::test
