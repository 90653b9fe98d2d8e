#pragma once
// What the fuzz tests share: a seed that makes every run the same, and a
// reporter that says which input was being tried when the process dies (a
// sanitizer report, a crash) or stops getting anywhere (a hang).
//
//   BUSGAME_FUZZ_SEED=N   another seed (the default is fixed; a failure
//                         prints the seed and case to run it again)
//   BUSGAME_FUZZ_SCALE=X  X times as many cases (longer runs by hand)
//   BUSGAME_FUZZ_ECHO=1   print every input and what came of it
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace fuzz {

inline uint64_t seed() {
  const char* s = std::getenv("BUSGAME_FUZZ_SEED");
  return s && *s ? std::strtoull(s, nullptr, 10) : 20240611;
}

inline bool echo() {
  static const bool on = std::getenv("BUSGAME_FUZZ_ECHO") != nullptr;
  return on;
}

inline int cases(int base) {
  const char* s = std::getenv("BUSGAME_FUZZ_SCALE");
  double scale = s && *s ? std::atof(s) : 1.0;
  return std::max(1, static_cast<int>(base * (scale > 0 ? scale : 1.0)));
}

// A stable hash of a name, to give every scene a stream of its own.
inline uint64_t hash(std::string_view s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Text with its bytes shown as escapes where they are not printable.
inline std::string printable(std::string_view s, size_t max = 400) {
  std::string out;
  for (size_t i = 0; i < s.size() && out.size() < max; ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\\') out += "\\\\";
    else if (c >= 32 && c < 127) out += static_cast<char>(c);
    else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (out.size() >= max) out += "... (" + std::to_string(s.size()) + " bytes)";
  return out;
}

namespace detail {
inline char g_current[64 * 1024];  // written before each input, read when dying
inline std::atomic<int64_t> g_beat{0};
inline std::atomic<bool> g_watching{false};
inline std::atomic<bool> g_idle{false};  // between inputs: the tests that follow in the process are not timed

inline void writeCurrent(const char* why) {
  ssize_t ignored = ::write(2, why, std::strlen(why));
  ignored = ::write(2, g_current, std::strlen(g_current));
  ignored = ::write(2, "\n", 1);
  (void)ignored;
}
inline void onDeath() { writeCurrent("\n*** fuzz: the process died on this input:\n"); }
inline void onSignal(int sig) {
  onDeath();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}
inline int64_t now() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace detail

// Says what is being tried now (kept for the reporter) and that the run is
// getting somewhere.
inline void current(const std::string& text) {
  size_t n = std::min(text.size(), sizeof detail::g_current - 1);
  std::memcpy(detail::g_current, text.data(), n);
  detail::g_current[n] = 0;
  detail::g_beat = detail::now();
  detail::g_idle = false;
}

// Installs the reporter: the sanitizers' death callback, handlers for the
// crashing signals, and a watchdog that ends a run stuck on one input for
// `hangSeconds`, printing that input first.
inline void watch(int hangSeconds = 120) {
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers catch the crashing signals themselves (a stack overflow
  // too) and call this before they end the process.
  __sanitizer_set_death_callback(detail::onDeath);
#else
  static char altStack[64 * 1024];
  stack_t st{};
  st.ss_sp = altStack;
  st.ss_size = sizeof altStack;
  sigaltstack(&st, nullptr);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    struct sigaction sa {};
    sa.sa_handler = detail::onSignal;
    sa.sa_flags = SA_ONSTACK;
    sigaction(sig, &sa, nullptr);
  }
#endif
  detail::g_beat = detail::now();
  if (detail::g_watching.exchange(true)) return;
  std::thread([hangSeconds] {
    for (;;) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      if (!detail::g_idle && detail::now() - detail::g_beat > hangSeconds) {
        detail::writeCurrent("\n*** fuzz: no progress for a long time (a hang?) on this input:\n");
        std::abort();
      }
    }
  }).detach();
}

// The run is between inputs: nothing to blame, and nothing to time (the
// watchdog outlives the fuzz tests, and the tests run after them in the same
// process, a level driven to its end say, may take minutes).
inline void idle() {
  current("(between inputs)");
  detail::g_idle = true;
}

}  // namespace fuzz
