#pragma once
// The debug log: game log lines and runtime errors ("error: ...").
#include <functional>
#include <string>
#include <vector>

namespace engine {

class DebugLog {
 public:
  void write(const std::string& line);
  void error(const std::string& message) { write("error: " + message); }
  // Lines since the last take (the console's `log`).
  std::vector<std::string> take();
  const std::vector<std::string>& all() const { return all_; }
  size_t errorCount() const { return errors_; }
  // Also echo every line somewhere (the terminal, see quietEcho).
  std::function<void(const std::string&)> echo;
  // A line the player's terminal should see even when the log is not asked
  // for: one of its warnings ("warning: ...") or errors ("error: ...").
  static bool isWarningOrError(const std::string& line);

 private:
  std::vector<std::string> pending_, all_;
  size_t errors_ = 0;
};

}  // namespace engine
