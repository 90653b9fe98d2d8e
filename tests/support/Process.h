#pragma once
// Programs a test starts (the game's binary, the display and its tools):
// standard output read as it comes, line by line; standard input from
// nothing, a file, or what the test sends; standard error with the output or
// in a file of its own. Every wait has a limit, after which the program is
// ended, so that a hung run cannot hang the test.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

// This process's environment with `settings` ("NAME=value") put over it.
inline std::vector<std::string> environmentWith(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool replaced = false;
    for (auto& s : settings) replaced |= entry.compare(0, s.find('=') + 1, s, 0, s.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  env.insert(env.end(), settings.begin(), settings.end());
  return env;
}

struct ProcessOptions {
  std::vector<std::string> env;  // the whole environment; empty: this process's
  std::filesystem::path cwd;     // where it runs; empty: here
  std::filesystem::path input;   // standard input from this file; empty: nothing
  bool sendInput = false;        // standard input from send() instead
  std::filesystem::path errors;  // standard error into this file; empty: with the output
};

class Process {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Process(const std::vector<std::string>& args, const ProcessOptions& o = ProcessOptions()) {
    int out[2], in[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0 || (o.sendInput && pipe2(in, O_CLOEXEC) != 0)) {
      problem_ = std::string("no pipe: ") + std::strerror(errno);
      return;
    }
    std::vector<std::string> a = args, e = o.env;
    if (e.empty())
      for (char** p = environ; *p; ++p) e.push_back(*p);
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    if (o.sendInput) posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    else posix_spawn_file_actions_addopen(&fa, 0, o.input.empty() ? "/dev/null" : o.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    if (o.errors.empty()) posix_spawn_file_actions_adddup2(&fa, out[1], 2);
    else posix_spawn_file_actions_addopen(&fa, 2, o.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!o.cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, o.cwd.c_str());
    const int rc = posix_spawnp(&pid_, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    out_ = out[0];
    if (o.sendInput) {
      close(in[0]);
      in_ = in[1];
    }
    if (rc != 0) {
      pid_ = -1;
      problem_ = "cannot start " + args[0] + ": " + std::strerror(rc);
    }
  }
  ~Process() {
    closeInput();
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (out_ >= 0) close(out_);
  }
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  // Why it did not start ("" when it did).
  const std::string& problem() const { return problem_; }
  pid_t pid() const { return pid_; }
  // All it has written to its output so far.
  const std::string& output() const { return all_; }
  // The same, with what has come since the last read, without waiting.
  const std::string& outputNow() {
    while (readSome(Clock::now())) {
    }
    return all_;
  }

  // The next line of output holding `text` ("": the next line), the lines
  // before it passed over; none once the output ends or after `limit`.
  std::optional<std::string> lineWith(const std::string& text, Clock::duration limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
      for (size_t end; (end = all_.find('\n', next_)) != std::string::npos;) {
        std::string line = all_.substr(next_, end - next_);
        next_ = end + 1;
        if (line.find(text) != std::string::npos) return line;
      }
      if (!readSome(deadline)) return std::nullopt;
    }
  }

  // Writes to its standard input (with sendInput); false when it cannot.
  bool send(const std::string& text) {
    return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  }
  // Its standard input ends.
  void closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Its exit status once it ends within `limit`; -1 when a signal ended it,
  // or when it ran past the limit (it is ended then, and timedOut() says so).
  int wait(Clock::duration limit) {
    if (pid_ <= 0) return -1;
    const auto deadline = Clock::now() + limit;
    while (readSome(deadline)) {
    }
    int status = 0;
    if (waitpid(pid_, &status, out_ < 0 ? 0 : WNOHANG) != pid_) {
      // Still running at the limit, its output open: it is ended.
      timedOut_ = true;
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    return WIFEXITED(status) && !timedOut_ ? WEXITSTATUS(status) : -1;
  }
  bool timedOut() const { return timedOut_; }

 private:
  // More output; false at its end, or when none comes by the deadline.
  bool readSome(Clock::time_point deadline) {
    if (out_ < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(std::max<decltype(left)>(left, 0))) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) {
      close(out_);
      out_ = -1;
      return false;
    }
    all_.append(buf, static_cast<size_t>(n));
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
  std::string all_, problem_;
  size_t next_ = 0;
  bool timedOut_ = false;
};

}  // namespace testing_support
