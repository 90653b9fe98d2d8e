#include "engine/services/DebugLog.h"

namespace engine {

void DebugLog::write(const std::string& line) {
  if (line.rfind("error: ", 0) == 0) ++errors_;
  pending_.push_back(line);
  // Keep a bounded history: a long soak must not grow memory without end.
  if (all_.size() >= 10000) all_.erase(all_.begin(), all_.begin() + 5000);
  all_.push_back(line);
  if (pending_.size() > 10000) pending_.erase(pending_.begin(), pending_.begin() + 5000);
  if (echo) echo(line);
}

bool DebugLog::isWarningOrError(const std::string& line) {
  return line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0;
}

std::vector<std::string> DebugLog::take() {
  std::vector<std::string> out;
  out.swap(pending_);
  return out;
}

}  // namespace engine
