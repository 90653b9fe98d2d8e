// The persistent store: the keys in memory (StoreValues) and the SQLite file
// (StoreFile), and what ties them together: when the file's keys take the
// place of what is in memory, how the store stands with its file, and
// commits that retry until they are written.
//
// Every key lives in memory (reads never touch the file); what changed
// since the last commit is written in one transaction. Until the store is
// open for writing, every write is remembered as either an addition
// (addInt) or a plain value, so that the file's keys can be read later and
// this run's changes applied onto them rather than over them.
#include "engine/store/Store.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "engine/store/StoreFile.h"
#include "engine/store/StoreValues.h"

namespace engine {
namespace fs = std::filesystem;
using store::StoreFile;

struct Store::Impl {
  Impl(fs::path path, Logger logger)
      : path(std::move(path)),
        logger(std::move(logger)),
        values(!this->path.empty()),
        file(this->path.empty() ? nullptr : std::make_unique<StoreFile>(this->path, this->logger)) {}

  fs::path path;
  Logger logger;
  store::StoreValues values;
  std::unique_ptr<StoreFile> file;  // none for a store in memory only

  std::string lastFailure;  // the commit failure last logged
  int failedCommits = 0;

  Health health = Health::Ok;
  std::string healthMessage;
  std::function<void()> committedHook;

  void log(const std::string& message) const { store::logTo(logger, message); }

  // Gets the file open for writing, this run's changes applied onto its keys.
  bool ensureOpen(std::string& error) {
    return file->open(
        [this](store::ValueMap fromFile) {
          const store::StoreValues::Merge merge = values.applyOnto(std::move(fromFile));
          if (merge.countersAdded > 0 || merge.keysWritten > 0)
            log("store: " + path.string() +
                " is open for writing; this run's changes are applied onto what it holds: " +
                std::to_string(merge.countersAdded) + " counters added to its values, " +
                std::to_string(merge.keysWritten) + " of its keys written with this run's values");
        },
        error);
  }

  // The health while the file is not open for writing, from why it is not.
  void healthFromBlock() {
    const bool viewRead = values.showsView();
    if (file->block() == StoreFile::Block::elsewhere) {
      health = Health::InUseElsewhere;
      healthMessage = "The game is already running" + file->holderInWords() + " with this save (" + path.string() +
                      "): " + (viewRead ? "the saved progress is shown, but" : "the saved progress cannot be read, and") +
                      " this game saves nothing while that one runs.";
    } else if (!viewRead) {
      health = Health::NotRead;
      healthMessage = "The saved progress in " + path.string() + " cannot be read right now (" +
                      file->failureInWords() + "): this run's progress is kept and added to it once it can be read.";
    } else if (file->block() == StoreFile::Block::readOnly) {
      health = Health::ReadOnly;
      healthMessage = "Progress cannot be saved: " + path.string() + " cannot be written (" + file->failureInWords() +
                      "); the saved progress is shown.";
    } else {
      unwritable();
    }
  }

  void unwritable() {
    health = Health::Unwritable;
    healthMessage = "Progress cannot be saved right now: " + path.string() + " cannot be written (" +
                    file->failureInWords() + "); it is kept and saved once writing works again.";
  }

  void healthy() {
    health = Health::Ok;
    healthMessage.clear();
  }

  // The store could not open its file at start.
  void startWithoutFile(const std::string& error) {
    // The saved progress still shows when the file can at least be read; a
    // store that could read nothing keeps this run's changes apart, to be
    // applied onto the file's keys once it opens.
    store::ValueMap view;
    if (file->readView(view)) values.showView(std::move(view));
    healthFromBlock();
    std::string what = values.showsView() ? "its keys are read (read-only)" : "the store starts empty";
    switch (health) {
      case Health::InUseElsewhere:
        what += "; nothing is saved while that game runs (if it ends first, this run's changes are applied then)";
        break;
      case Health::ReadOnly:
        what += "; nothing can be saved (the file is tried again at every commit)";
        break;
      default:
        what += "; this run's changes are kept and, once the file opens, applied onto what it holds";
        break;
    }
    log(error + "; " + what);
  }

  bool commit() {
    if (!file) {
      values.clearDirty();
      return true;
    }
    std::string error;
    bool ok = ensureOpen(error);
    if (!ok) healthFromBlock();
    if (!values.dirty()) {
      // Nothing to lose; a commit with changes tries the file again.
      if (ok) healthy();
      return true;
    }
    if (ok) {
      ok = file->write(values, error);
      if (!ok) unwritable();
    }
    if (!ok) {
      ++failedCommits;
      // A lasting fault would repeat every frame: say it once, and again
      // only when the reason changes.
      if (error != lastFailure) {
        log(error + "; " + std::to_string(values.dirtyCount()) + " changed keys are kept and retried");
        lastFailure = error;
      }
      return false;
    }
    if (failedCommits > 0) log("store: saved again after " + std::to_string(failedCommits) + " failed commits");
    failedCommits = 0;
    lastFailure.clear();
    values.clearDirty();
    healthy();
    if (committedHook) committedHook();
    return true;
  }
};

Store::Store(std::filesystem::path path, Logger logger)
    : impl_(std::make_unique<Impl>(std::move(path), std::move(logger))) {
  if (!impl_->file) return;
  std::string error;
  if (!impl_->ensureOpen(error)) impl_->startWithoutFile(error);
}

Store::~Store() {
  if (!impl_->commit() && impl_->values.dirty())
    impl_->log("store: " + std::to_string(impl_->values.dirtyCount()) + " changed keys could not be saved to " +
               impl_->path.string() + ": " + impl_->healthMessage);
}

Store::Health Store::health() const { return impl_->health; }
const std::string& Store::healthMessage() const { return impl_->healthMessage; }

std::filesystem::path Store::keptAside() const { return impl_->file ? impl_->file->keptAside() : std::filesystem::path(); }

const char* Store::healthName(Health health) {
  switch (health) {
    case Health::Ok:
      return "ok";
    case Health::NotRead:
      return "not read";
    case Health::ReadOnly:
      return "read-only";
    case Health::InUseElsewhere:
      return "in use elsewhere";
    case Health::Unwritable:
      return "unwritable";
  }
  return "?";
}

void Store::onCommitted(std::function<void()> hook) { impl_->committedHook = std::move(hook); }

namespace {
template <class T>
const T* valueOf(const store::StoreValues& values, std::string_view key) {
  const store::Value* v = values.find(key);
  return v ? std::get_if<T>(v) : nullptr;
}
}  // namespace

int32_t Store::getInt(std::string_view key, int32_t def) const {
  const int32_t* v = valueOf<int32_t>(impl_->values, key);
  return v ? *v : def;
}

float Store::getFloat(std::string_view key, float def) const {
  const float* v = valueOf<float>(impl_->values, key);
  return v ? *v : def;
}

std::string Store::getString(std::string_view key, std::string_view def) const {
  const std::string* v = valueOf<std::string>(impl_->values, key);
  return v ? *v : std::string(def);
}

bool Store::hasKey(std::string_view key) const { return impl_->values.find(key) != nullptr; }

void Store::setInt(std::string_view key, int32_t value) { impl_->values.set(key, value); }
void Store::setFloat(std::string_view key, float value) { impl_->values.set(key, value); }
void Store::setString(std::string_view key, std::string_view value) { impl_->values.set(key, std::string(value)); }

void Store::addInt(std::string_view key, int64_t delta) {
  const int64_t d = std::clamp(delta, -store::kDeltaSpan, store::kDeltaSpan);
  impl_->values.add(key, store::clampToInt32(int64_t{getInt(key)} + d), d);
}

bool Store::commit() { return impl_->commit(); }
bool Store::dirty() const { return impl_->values.dirty(); }
const std::filesystem::path& Store::path() const { return impl_->path; }

std::filesystem::path Store::defaultPath(std::string_view game) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are not valid here and are ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / game / "store.db";
  const char* home = std::getenv("HOME");
  std::string homeDir = home && *home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  return fs::path(homeDir) / ".local" / "share" / game / "store.db";
}

}  // namespace engine
