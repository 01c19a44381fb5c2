#include "support/read_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace vexlo::test {

namespace {

struct Reading {
  ReadTotals totals;
  int64_t size = 0;  // bytes of /proc/self/io this reading took, in one read call
};

int64_t Field(const char* text, const char* key) {
  const char* at = std::strstr(text, key);
  return at == nullptr ? -1 : std::strtoll(at + std::strlen(key), nullptr, 10);
}

Reading ReadProcIo() {
  Reading r;
  const int fd = open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return r;
  char text[1024];
  const ssize_t n = read(fd, text, sizeof text - 1);
  close(fd);
  if (n <= 0) return r;
  text[n] = '\0';
  const int64_t calls = Field(text, "syscr:"), bytes = Field(text, "rchar:");
  if (calls < 0 || bytes < 0) return r;
  r.totals = {calls, bytes};
  r.size = n;
  return r;
}

}  // namespace

int64_t ReadSystemCalls() { return ReadProcIo().totals.calls; }

ReadTotals ReadsDuring(const std::function<void()>& work) {
  const Reading before = ReadProcIo();
  work();
  const Reading after = ReadProcIo();
  if (before.totals.calls < 0 || after.totals.calls < 0) return {};
  // The counts at "after" include the one read of /proc/self/io made for "before".
  return {after.totals.calls - before.totals.calls - 1, after.totals.bytes - before.totals.bytes - before.size};
}

}  // namespace vexlo::test
