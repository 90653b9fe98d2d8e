#include "engine/store/StoreFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <vector>

namespace engine::store {
namespace fs = std::filesystem;

namespace {

constexpr int32_t kApplicationId = 0x42757347;  // "BusG"
constexpr int kSchemaVersion = 1;
constexpr const char* kTable = "prefs";
constexpr const char* kCreateTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
// A commit waits this long for another connection's write lock; a commit runs
// at the end of a frame, so the wait stays short and the next frame retries.
constexpr int kBusyTimeoutMs = 50;

struct Statement {
  sqlite3_stmt* s = nullptr;
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(s); }
};

std::string fileTimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
  fs::path r = p;
  r += suffix;
  return r;
}

bool existsAny(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

bool hasContent(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec) && fs::file_size(p, ec) > 0 && !ec;
}

// The path as an SQLite URI ("file:..."), with the characters a URI gives a
// meaning to escaped.
std::string fileUri(const fs::path& p) {
  std::string uri = "file:";
  for (unsigned char c : p.string()) {
    if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
      static const char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    } else {
      uri += static_cast<char>(c);
    }
  }
  return uri;
}

// A name next to `p` that nothing uses yet: <name>.<label>-<when>[-n].
fs::path freeSideName(const fs::path& p, const std::string& label) {
  const std::string base = p.filename().string() + "." + label + "-" + fileTimeStamp();
  for (int n = 1;; ++n) {
    fs::path candidate = p.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
    if (!existsAny(candidate) && !existsAny(withSuffix(candidate, "-wal")) &&
        !existsAny(withSuffix(candidate, "-shm")))
      return candidate;
  }
}

// Reads one integer from a pragma; `rc` gets SQLite's result.
std::optional<int64_t> pragmaInt(sqlite3* db, const char* sql, int& rc) {
  Statement st;
  rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
  if (rc != SQLITE_OK) return std::nullopt;
  rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) return std::nullopt;
  rc = SQLITE_OK;
  return sqlite3_column_int64(st.s, 0);
}

// One row's value, when it holds one of its kind.
std::optional<Value> rowValue(sqlite3_stmt* row) {
  const int valueType = sqlite3_column_type(row, 2);
  const int64_t kind = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int64(row, 1) : -1;
  if (kind == kInt && valueType == SQLITE_INTEGER) {
    int64_t v = sqlite3_column_int64(row, 2);
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
      return Value(static_cast<int32_t>(v));
  } else if (kind == kFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
    return Value(valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                          : static_cast<float>(sqlite3_column_double(row, 2)));
  } else if (kind == kString && valueType == SQLITE_TEXT) {
    return Value(std::string(reinterpret_cast<const char*>(sqlite3_column_text(row, 2)),
                             static_cast<size_t>(sqlite3_column_bytes(row, 2))));
  }
  return std::nullopt;
}

// Binds one key and its value to the upsert.
int bindRow(sqlite3_stmt* upsert, const std::string& key, const Value& v) {
  int rc = sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(v.index()));
  if (rc != SQLITE_OK) return rc;
  if (auto* i = std::get_if<int32_t>(&v)) return sqlite3_bind_int(upsert, 3, *i);
  if (auto* f = std::get_if<float>(&v))
    return std::isnan(*f) ? sqlite3_bind_null(upsert, 3) : sqlite3_bind_double(upsert, 3, *f);
  const std::string& s = std::get<std::string>(v);
  return sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

}  // namespace

void logTo(const Logger& logger, const std::string& message) {
  if (logger)
    logger(message);
  else
    std::cerr << message << '\n';
}

StoreFile::StoreFile(fs::path path, Logger logger) : path_(std::move(path)), logger_(std::move(logger)) {}

StoreFile::~StoreFile() {
  close();
  releaseLock();
}

// ---------------------------------------------------------------- failures

std::string StoreFile::sqliteError(const char* what) const {
  return std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
}

bool StoreFile::exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void StoreFile::noteSqliteFailure() {
  if (!db_) return;
  failRc_ = sqlite3_extended_errcode(db_);
  const int primary = failRc_ & 0xff;
  // SQLite keeps the system's error only for these.
  failErrno_ = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ? sqlite3_system_errno(db_) : 0;
}

void StoreFile::noteSystemFailure(int error) {
  failRc_ = 0;
  failErrno_ = error;
}

void StoreFile::clearFailure() {
  failRc_ = failErrno_ = 0;
  failReadOnly_ = false;
}

StoreFile::OpenFailure StoreFile::classify(int rc) const {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenFailure::unreadable : OpenFailure::failed;
}

StoreFile::Block StoreFile::classifyFailure() const {
  const int primary = failRc_ & 0xff;
  if (failReadOnly_ || primary == SQLITE_READONLY || failErrno_ == EACCES || failErrno_ == EPERM ||
      failErrno_ == EROFS)
    return Block::readOnly;
  if (primary == SQLITE_FULL || failErrno_ == ENOSPC || failErrno_ == EDQUOT) return Block::diskFull;
  return Block::other;
}

std::string StoreFile::failureInWords() const {
  if (block_ == Block::diskFull) return "the disk is full";
  if (failReadOnly_) return "the file is read-only";
  if (failErrno_) return std::generic_category().message(failErrno_);
  if (failRc_) return sqlite3_errstr(failRc_);
  return "an error";
}

std::string StoreFile::holderInWords() const {
  char buf[24] = {};
  if (lockFd_ < 0 || ::pread(lockFd_, buf, sizeof buf - 1, 0) <= 0) return {};
  const long pid = std::strtol(buf, nullptr, 10);
  return pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string();
}

// ---------------------------------------------------------------- the running game's lock

fs::path StoreFile::lockPath() const { return withSuffix(path_, "-lock"); }

// Takes the store for this running game; false when another running game
// holds it. A folder or file system where the lock cannot be had leaves
// the store unlocked (said once in the log when the store then opens).
bool StoreFile::takeLock() {
#ifdef __EMSCRIPTEN__
  // The browser's file system lives in the page's memory: one game only.
  lockHeld_ = true;
  return true;
#else
  if (lockHeld_) return true;
  const std::string name = lockPath().string();
  if (lockFd_ < 0) {
    lockFd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // In a read-only folder the lock file of an earlier run still tells.
    if (lockFd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
      lockFd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (lockFd_ < 0) {
      lockTrouble_ = "cannot open " + name + ": " + std::generic_category().message(errno);
      return true;
    }
  }
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
    lockHeld_ = true;
    lockTrouble_.clear();
    // Who holds it, for the message of a second game; a lock file that
    // cannot be written (read-only, a full disk) just does not tell.
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] const bool told =
        ::ftruncate(lockFd_, 0) == 0 && ::pwrite(lockFd_, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
    return true;
  }
  if (errno == EWOULDBLOCK) return false;
  lockTrouble_ = "cannot lock " + name + ": " + std::generic_category().message(errno);
  return true;
#endif
}

void StoreFile::releaseLock() {
  if (lockFd_ >= 0) ::close(lockFd_);  // closing drops the flock
  lockFd_ = -1;
  lockHeld_ = false;
}

// ---------------------------------------------------------------- opening

bool StoreFile::open(const std::function<void(ValueMap)>& adopt, std::string& error) {
  if (open_) return true;
  std::error_code dirError;
  if (!path_.parent_path().empty()) fs::create_directories(path_.parent_path(), dirError);
  if (!takeLock()) {
    block_ = Block::elsewhere;
    error = "store: " + path_.string() + " is held by another running game" + holderInWords() + " through " +
            lockPath().string();
    return false;
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    ValueMap fromFile;
    std::string reason;
    OpenFailure f = openOnce(fromFile, reason);
    if (f == OpenFailure::none) {
      adopt(std::move(fromFile));
      open_ = true;
      block_ = Block::none;
      if (!lockHeld_ && !lockTroubleLogged_) {
        log("store: " + lockTrouble_ + "; the store is used unlocked, so a second running game would not be noticed");
        lockTroubleLogged_ = true;
      }
      return true;
    }
    if (f == OpenFailure::failed) {
      block_ = classifyFailure();
      error = reason;
      if (dirError) error += " (cannot create " + path_.parent_path().string() + ": " + dirError.message() + ")";
      return false;
    }
    if (!moveAside(reason, error)) {
      block_ = classifyFailure();
      return false;
    }
  }
  block_ = Block::other;
  error = "store: " + path_.string() + " still cannot be read after moving the old file aside";
  return false;
}

void StoreFile::close() {
  sqlite3_finalize(upsert_);
  upsert_ = nullptr;
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

// Moves the file (and its -wal/-shm) aside under a name that tells when.
bool StoreFile::moveAside(const std::string& reason, std::string& error) {
  const fs::path target = freeSideName(path_, "unreadable");
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) {
    noteSystemFailure(ec.value());
    error = "store: " + path_.string() + " cannot be read as a store (" + reason + ") and could not be moved aside to " +
            target.string() + ": " + ec.message() + "; it is left untouched and nothing is saved";
    return false;
  }
  // The write-ahead log belongs to the moved file: it must travel with it,
  // never be replayed into the new store. An empty one holds nothing.
  fs::path wal = withSuffix(path_, "-wal");
  if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
  if (existsAny(wal)) {
    fs::rename(wal, withSuffix(target, "-wal"), ec);
    if (ec) {
      noteSystemFailure(ec.value());
      error = "store: moved " + path_.string() + " to " + target.string() + " but could not move " + wal.string() +
              ": " + ec.message() + "; nothing is saved";
      return false;
    }
  }
  // The -shm only indexes the log and is rebuilt from it at will.
  if (fs::path shm = withSuffix(path_, "-shm"); existsAny(shm)) {
    fs::remove(shm, ec);
    if (ec) fs::rename(shm, withSuffix(target, "-shm"), ec);
  }
  keptAside_ = target;
  // A warning: the player's terminal shows it even when the log is not printed.
  log("warning: store: " + path_.string() + " cannot be read as a store (" + reason + "); moved it to " +
      target.string() + " and started an empty store");
  return true;
}

// A -wal left without its database would be replayed into a new one.
bool StoreFile::moveOrphanedLog(std::string& error) {
  fs::path wal = withSuffix(path_, "-wal");
  std::error_code ec;
  if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0) return true;
  const fs::path target = freeSideName(wal, "orphaned");
  fs::rename(wal, target, ec);
  if (ec) {
    noteSystemFailure(ec.value());
    error = "store: " + wal.string() + " has no database and could not be moved aside: " + ec.message();
    return false;
  }
  fs::path shm = withSuffix(path_, "-shm");
  if (existsAny(shm)) fs::remove(shm, ec);
  log("store: " + wal.string() + " had no database; moved it to " + target.string());
  return true;
}

// Checks the file before SQLite sees it: a file without the SQLite header
// is not a database and SQLite is not let near it.
// `empty` tells a file of zero bytes.
StoreFile::OpenFailure StoreFile::inspectFile(std::string& reason, bool& empty) {
  empty = false;
  std::error_code ec;
  auto st = fs::status(path_, ec);
  if (ec && ec != std::errc::no_such_file_or_directory) {
    noteSystemFailure(ec.value());
    reason = "store: cannot look at " + path_.string() + ": " + ec.message();
    return OpenFailure::failed;
  }
  if (!fs::exists(st)) return OpenFailure::none;
  if (!fs::is_regular_file(st)) {
    noteSystemFailure(0);
    reason = "store: " + path_.string() + " is not a regular file; nothing is saved";
    return OpenFailure::failed;
  }
  auto size = fs::file_size(path_, ec);
  if (ec) {
    noteSystemFailure(ec.value());
    reason = "store: cannot look at " + path_.string() + ": " + ec.message();
    return OpenFailure::failed;
  }
  empty = size == 0;
  if (empty) return OpenFailure::none;
  errno = 0;
  std::ifstream in(path_, std::ios::binary);
  if (!in) {
    noteSystemFailure(errno);
    reason = "store: cannot read " + path_.string() + (errno ? ": " + std::generic_category().message(errno) : "");
    return OpenFailure::failed;
  }
  char header[16] = {};
  in.read(header, sizeof header);
  static const char kMagic[16] = "SQLite format 3";  // with its NUL
  if (in.gcount() != sizeof header || std::memcmp(header, kMagic, sizeof header) != 0) {
    reason = "not an SQLite database";
    return OpenFailure::unreadable;
  }
  return OpenFailure::none;
}

// Opens `db_` on `name` with the settings every connection to a store gets.
bool StoreFile::openConnection(const std::string& name, int flags) {
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) return false;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // The file may come from anywhere: no schema tricks, and while it is
  // still on trial, closing must not fold its log into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  return true;
}

// One attempt at opening the file for writing and reading its keys.
StoreFile::OpenFailure StoreFile::openOnce(ValueMap& loaded, std::string& reason) {
  clearFailure();
  bool emptyFile = false;
  if (auto f = inspectFile(reason, emptyFile); f != OpenFailure::none) return f;
  {
    std::error_code ec;
    if (!fs::exists(path_, ec) || fs::file_size(path_, ec) == 0) {
      if (!moveOrphanedLog(reason)) return OpenFailure::failed;
    }
  }
  if (!openConnection(path_.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) {
    reason = sqliteError(("store: cannot open " + path_.string()).c_str());
    noteSqliteFailure();
    close();
    return OpenFailure::failed;
  }
  // SQLite opens a write-protected file for reading without a word.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    reason = "store: " + path_.string() + " is read-only";
    failReadOnly_ = true;
    close();
    return OpenFailure::failed;
  }

  bool fresh = false;
  OpenFailure f = validateAndLoad(loaded, fresh, reason);
  if (f != OpenFailure::none) {
    if (f == OpenFailure::failed) reason = "store: " + path_.string() + ": " + reason;
    noteSqliteFailure();
    close();
    return f;
  }
  if (f = prepareForWriting(fresh, reason); f != OpenFailure::none) return f;
  if (emptyFile)
    log("store: " + path_.string() + " was an empty file (0 bytes), not a saved store; it is used as a new, empty store");
  return OpenFailure::none;
}

// The settings a store is written with, the table of a fresh one, and the
// prepared write. Closes the connection when one fails.
StoreFile::OpenFailure StoreFile::prepareForWriting(bool fresh, std::string& reason) {
  // Every failure here: what SQLite says, then close.
  auto fail = [&](const std::string& what) {
    reason = sqliteError(what.c_str());
    noteSqliteFailure();
    close();
    return OpenFailure::failed;
  };
#ifdef __EMSCRIPTEN__
  // The browser's files live in memory and no other process shares them:
  // the log's index is then kept in the heap instead of a mapped file.
  if (!exec("PRAGMA locking_mode=EXCLUSIVE")) return fail("store: cannot hold " + path_.string() + " alone");
#endif
  {
    Statement st;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
    const unsigned char* mode = rc == SQLITE_ROW ? sqlite3_column_text(st.s, 0) : nullptr;
    if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
      return fail("store: cannot switch " + path_.string() + " to WAL");
  }
  if (!exec("PRAGMA synchronous=FULL")) return fail("store: cannot set full synchronous writes");
  if (fresh) {
    const std::string init = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                             "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " + kCreateTable +
                             "; COMMIT";
    if (!exec(init.c_str())) {
      reason = sqliteError(("store: cannot create the store in " + path_.string()).c_str());
      noteSqliteFailure();
      if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
      close();
      return OpenFailure::failed;
    }
  }
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  if (sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK)
    return fail("store: cannot prepare the write");
  return OpenFailure::none;
}

bool StoreFile::readView(ValueMap& out) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(path_, ec))) return true;  // nothing saved yet
  if (!fs::is_regular_file(path_, ec)) return false;
  if (fs::file_size(path_, ec) == 0 && !ec) return true;
  auto look = [&](const std::string& name, int flags) {
    bool ok = false;
    if (openConnection(name, flags)) {
      bool fresh = false;
      std::string reason;
      ValueMap got;
      ok = validateAndLoad(got, fresh, reason, true) == OpenFailure::none;
      if (ok) out = std::move(got);
    }
    close();
    return ok;
  };
  // The file alone is the whole store when no write-ahead log or rollback
  // journal holds part of it; then it is read as it stands. That creates
  // nothing (SQLite would make a -shm, with the file's own permissions,
  // which could keep the store read-only after the file is made writable
  // again), and it reads where SQLite cannot as usual: a read-only folder
  // without the -shm, a full disk that cannot grow it.
  const bool whole = !hasContent(withSuffix(path_, "-wal")) && !existsAny(withSuffix(path_, "-journal"));
  const std::string asItStands = fileUri(path_) + "?immutable=1";
  if (whole && !existsAny(withSuffix(path_, "-shm"))) return look(asItStands, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  if (look(path_.string(), SQLITE_OPEN_READONLY)) return true;
  return whole && look(asItStands, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// ---------------------------------------------------------------- reading an open connection

// What a database says it is.
struct StoreFile::Header {
  int64_t applicationId = 0;
  int64_t version = 0;
  int objects = 0;   // tables, indexes, views, triggers
  bool ours = false;  // the last of them is our table, as we create it
};

// Looks at the open database and reads its keys into `out`. `fresh` tells
// that it holds nothing yet and needs the table.
// `quiet`: a look only; the load for writing tells of bad entries.
StoreFile::OpenFailure StoreFile::validateAndLoad(ValueMap& out, bool& fresh, std::string& reason, bool quiet) {
  if (auto f = checkIntegrity(reason); f != OpenFailure::none) return f;
  Header header;
  if (auto f = readHeader(header, reason); f != OpenFailure::none) return f;
  if (auto f = checkSchema(header, fresh, reason); f != OpenFailure::none || fresh) return f;
  return loadKeys(out, quiet, reason);
}

// SQLite's own look at the file's structure.
StoreFile::OpenFailure StoreFile::checkIntegrity(std::string& reason) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st.s, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
  if (rc != SQLITE_ROW) {
    reason = sqliteError("cannot check the file");
    return classify(rc);
  }
  const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0));
  if (!verdict || std::strcmp(verdict, "ok") != 0) {
    std::string what = verdict ? verdict : "?";
    std::replace(what.begin(), what.end(), '\n', ' ');
    if (what.size() > 160) what = what.substr(0, 160) + "...";
    reason = "damaged: " + what;
    return OpenFailure::unreadable;
  }
  return OpenFailure::none;
}

StoreFile::OpenFailure StoreFile::readHeader(Header& header, std::string& reason) {
  int rc = SQLITE_OK;
  auto appId = pragmaInt(db_, "PRAGMA application_id", rc);
  auto version = appId ? pragmaInt(db_, "PRAGMA user_version", rc) : std::nullopt;
  if (!version) {
    reason = sqliteError("cannot read the header");
    return classify(rc);
  }
  header.applicationId = *appId;
  header.version = *version;
  Statement st;
  rc = sqlite3_prepare_v2(db_, "SELECT type, name, sql FROM sqlite_master", -1, &st.s, nullptr);
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      ++header.objects;
      auto text = [&](int c) {
        const unsigned char* t = sqlite3_column_text(st.s, c);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
      };
      header.ours = text(0) == "table" && text(1) == kTable && text(2) == kCreateTable;
    }
  if (rc != SQLITE_DONE) {
    reason = sqliteError("cannot read the schema");
    return classify(rc);
  }
  return OpenFailure::none;
}

// Whether the database is a store of ours in the format this game reads, or
// an empty one that becomes one (`fresh`).
StoreFile::OpenFailure StoreFile::checkSchema(const Header& header, bool& fresh, std::string& reason) {
  if (header.objects == 0) {
    if ((header.applicationId == 0 || header.applicationId == kApplicationId) && header.version == 0) {
      fresh = true;
      return OpenFailure::none;
    }
    reason = "an empty database of another application";
    return OpenFailure::unreadable;
  }
  if (header.applicationId != kApplicationId) {
    reason = "a database of another application";
    return OpenFailure::unreadable;
  }
  if (header.version != kSchemaVersion) {
    reason = "store format " + std::to_string(header.version) + ", this game reads format " +
             std::to_string(kSchemaVersion);
    return OpenFailure::unreadable;
  }
  if (header.objects != 1 || !header.ours) {
    reason = "unexpected tables";
    return OpenFailure::unreadable;
  }
  return OpenFailure::none;
}

// Every row that holds a valid value of its kind. The others are left as
// they are on disk; they read as absent until written again.
StoreFile::OpenFailure StoreFile::loadKeys(ValueMap& out, bool quiet, std::string& reason) {
  Statement st;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr);
  std::vector<std::string> bad;
  if (rc == SQLITE_OK)
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
      if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) {
        bad.emplace_back("(a key that is not text)");
        continue;
      }
      std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
      if (std::optional<Value> v = rowValue(st.s))
        out.emplace(std::move(key), std::move(*v));
      else
        bad.push_back(std::move(key));
    }
  if (rc != SQLITE_DONE) {
    reason = sqliteError("cannot read the keys");
    return classify(rc);
  }
  if (!bad.empty() && !quiet) {
    std::string list;
    for (size_t i = 0; i < bad.size() && i < 5; ++i) list += (i ? ", \"" : "\"") + bad[i] + "\"";
    if (bad.size() > 5) list += ", ...";
    log("store: " + std::to_string(bad.size()) + " entries in " + path_.string() +
        " hold no valid value and read as absent: " + list);
  }
  return OpenFailure::none;
}

// ---------------------------------------------------------------- writing

bool StoreFile::write(const StoreValues& values, std::string& error) {
  clearFailure();
  auto failed = [&](const std::string& what) {
    error = sqliteError(what.c_str());
    noteSqliteFailure();
    block_ = classifyFailure();
    return false;
  };
  if (!exec("BEGIN IMMEDIATE")) return failed("store: cannot start a commit");
  const bool written = values.forEachDirty([&](const std::string& key, const Value& v) {
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    int rc = bindRow(upsert_, key, v);
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert_) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    if (rc == SQLITE_OK) return true;
    failed("store: cannot write \"" + key + "\"");
    sqlite3_reset(upsert_);
    exec("ROLLBACK");
    return false;
  });
  if (!written) return false;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  if (!exec("COMMIT")) {
    failed("store: cannot commit");
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return false;
  }
  return true;
}

}  // namespace engine::store
