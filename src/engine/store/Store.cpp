// The persistent store. Every key lives in memory (reads never touch the
// file); what changed since the last commit is written in one SQLite
// transaction. The file is kept in WAL mode with full synchronous writes so
// that a killed process or a power cut leaves either the whole commit or
// none of it.
//
// On disk: one table, one row per key, with a type tag and an untyped value
// column (INTEGER for ints, REAL for floats, NULL for a NaN float, TEXT for
// strings). Keys and strings only ever travel as bound parameters.
//
// A running game holds an flock on "<store>-lock" next to the file (a lock
// file of its own, so that SQLite's locks on the store are never touched).
// Until the store is open for writing, every write is remembered as either
// an addition (addInt) or a plain value, so that the file's keys can be read
// later and this run's changes applied onto them rather than over them.
#include "engine/store/Store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <variant>
#include <vector>

#include "engine/core/Numbers.h"

namespace engine {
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
// The stored value is within 32 bits, so limiting a delta to ±2^33 keeps the
// sum exact in 64 bits and changes no clamped result.
constexpr int64_t kDeltaSpan = int64_t{1} << 33;
constexpr int64_t kInt32Lo = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Hi = std::numeric_limits<int32_t>::max();

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<int32_t, float, std::string>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;
using DeltaMap = std::unordered_map<std::string, int64_t, StringHash, std::equal_to<>>;

bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a))  // bitwise, so NaN and -0.0 count
    return bitCast<uint32_t>(*f) == bitCast<uint32_t>(std::get<float>(b));
  return a == b;
}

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

// Why an open attempt did not give a usable store.
enum class OpenFailure {
  none,
  unreadable,  // the file is not a store: move it aside and start empty
  failed,      // could not get at it now (locked, no access): try again later
};

// Why the file is not open for writing.
enum class Block {
  none,
  elsewhere,  // another running game holds the store's lock
  readOnly,   // the file or its folder cannot be written
  diskFull,
  other,      // locked by another program, a read or write error
};

}  // namespace

struct Store::Impl {
  fs::path path;
  Logger logger;
  bool memoryOnly = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool loaded = false;  // open for writing, and the file's keys are in `values`

  ValueMap values;
  KeySet dirty;

  // What this run wrote while not `loaded`, to be applied onto the file's
  // keys once it opens: keys written with a plain value (they keep this
  // run's value), and keys changed only through addInt (the file's value
  // gets the sum of this run's deltas).
  KeySet setKeys;
  DeltaMap addedKeys;
  bool viewRead = false;  // `values` started from a read-only read of the file

  std::string lastFailure;  // the commit failure last logged
  int failedCommits = 0;

  // The last failure to open the file or to commit: SQLite's extended code,
  // the system's errno behind it (when SQLite gives one), and whether the
  // file itself opened read-only.
  int failRc = 0;
  int failErrno = 0;
  bool failReadOnly = false;
  Block block = Block::none;

  Health health = Health::Ok;
  std::string healthMessage;
  std::function<void()> committedHook;

  // The running game's hold on the store.
  int lockFd = -1;
  bool lockHeld = false;
  std::string lockTrouble;  // why the store runs without its lock
  bool lockTroubleLogged = false;

  void log(const std::string& message) const {
    if (logger)
      logger(message);
    else
      std::cerr << message << '\n';
  }

  std::string sqliteError(const char* what) const {
    return std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  }

  void close() {
    sqlite3_finalize(upsert);
    upsert = nullptr;
    if (db) sqlite3_close_v2(db);
    db = nullptr;
  }

  // `delta`: the write is an addInt of that much.
  template <class T>
  void set(std::string_view key, T value, const int64_t* delta = nullptr) {
    // Before the file is open for writing, even a write of the value already
    // shown is this run's and must win over what the file holds.
    const bool tracking = !loaded && !memoryOnly;
    if (tracking) track(key, delta);
    auto it = values.find(key);
    if (it == values.end()) {
      values.emplace(std::string(key), Value(std::move(value)));
    } else {
      Value v(std::move(value));
      if (sameValue(it->second, v) && !tracking) return;  // nothing to write
      it->second = std::move(v);
    }
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
  }

  void track(std::string_view key, const int64_t* delta) {
    if (setKeys.find(key) != setKeys.end()) return;  // additions build on this run's value
    auto added = addedKeys.find(key);
    if (!delta) {
      if (added != addedKeys.end()) addedKeys.erase(added);
      setKeys.emplace(key);
      return;
    }
    if (added == addedKeys.end()) added = addedKeys.emplace(std::string(key), 0).first;
    // Far beyond any 32-bit result, and never near overflowing.
    constexpr int64_t kLimit = int64_t{1} << 62;
    added->second = std::clamp(added->second + *delta, -kLimit, kLimit);
  }

  // Applies this run's changes onto the keys just read from the file: keys
  // this run did not change take the file's values.
  void applyOnto(ValueMap fromFile) {
    for (auto it = values.begin(); it != values.end();)
      it = dirty.find(it->first) != dirty.end() ? std::next(it) : values.erase(it);
    size_t written = 0;
    for (auto& [k, v] : fromFile) {
      if (dirty.find(k) == dirty.end())
        values.emplace(k, std::move(v));
      else if (setKeys.find(k) != setKeys.end())
        ++written;
    }
    for (auto& [k, d] : addedKeys) {
      auto f = fromFile.find(k);
      const int32_t* base = f == fromFile.end() ? nullptr : std::get_if<int32_t>(&f->second);
      const int64_t sum = int64_t{base ? *base : 0} + std::clamp(d, -kDeltaSpan, kDeltaSpan);
      values.insert_or_assign(k, Value(static_cast<int32_t>(std::clamp(sum, kInt32Lo, kInt32Hi))));
    }
    if (!addedKeys.empty() || written > 0)
      log("store: " + path.string() + " is open for writing; this run's changes are applied onto what it holds: " +
          std::to_string(addedKeys.size()) + " counters added to its values, " + std::to_string(written) +
          " of its keys written with this run's values");
    setKeys.clear();
    addedKeys.clear();
    viewRead = false;
  }

  // --- health ----------------------------------------------------------

  void noteSqliteFailure() {
    if (!db) return;
    failRc = sqlite3_extended_errcode(db);
    const int primary = failRc & 0xff;
    // SQLite keeps the system's error only for these.
    failErrno = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
  }

  void noteSystemFailure(int error) {
    failRc = 0;
    failErrno = error;
  }

  Block classifyFailure() const {
    const int primary = failRc & 0xff;
    if (failReadOnly || primary == SQLITE_READONLY || failErrno == EACCES || failErrno == EPERM ||
        failErrno == EROFS)
      return Block::readOnly;
    if (primary == SQLITE_FULL || failErrno == ENOSPC || failErrno == EDQUOT) return Block::diskFull;
    return Block::other;
  }

  std::string failureInWords() const {
    if (block == Block::diskFull) return "the disk is full";
    if (failReadOnly) return "the file is read-only";
    if (failErrno) return std::generic_category().message(failErrno);
    if (failRc) return sqlite3_errstr(failRc);
    return "an error";
  }

  // The process named in the lock file, as " (process N)".
  std::string holderInWords() const {
    char buf[24] = {};
    if (lockFd < 0 || ::pread(lockFd, buf, sizeof buf - 1, 0) <= 0) return {};
    const long pid = std::strtol(buf, nullptr, 10);
    return pid > 0 ? " (process " + std::to_string(pid) + ")" : std::string();
  }

  // The health while the file is not open for writing, from `block`.
  void healthFromBlock() {
    if (block == Block::elsewhere) {
      health = Health::InUseElsewhere;
      healthMessage = "The game is already running" + holderInWords() + " with this save (" + path.string() +
                      "): " + (viewRead ? "the saved progress is shown, but" : "the saved progress cannot be read, and") +
                      " this game saves nothing while that one runs.";
    } else if (!viewRead) {
      health = Health::NotRead;
      healthMessage = "The saved progress in " + path.string() + " cannot be read right now (" + failureInWords() +
                      "): this run's progress is kept and added to it once it can be read.";
    } else if (block == Block::readOnly) {
      health = Health::ReadOnly;
      healthMessage = "Progress cannot be saved: " + path.string() + " cannot be written (" + failureInWords() +
                      "); the saved progress is shown.";
    } else {
      health = Health::Unwritable;
      healthMessage = "Progress cannot be saved right now: " + path.string() + " cannot be written (" +
                      failureInWords() + "); it is kept and saved once writing works again.";
    }
  }

  // --- the running game's lock -----------------------------------------

  fs::path lockPath() const { return withSuffix(path, "-lock"); }

  // Takes the store for this running game; false when another running game
  // holds it. A folder or file system where the lock cannot be had leaves
  // the store unlocked (said once in the log when the store then opens).
  bool takeLock() {
#ifdef __EMSCRIPTEN__
    // The browser's file system lives in the page's memory: one game only.
    lockHeld = true;
    return true;
#else
    if (lockHeld) return true;
    const std::string name = lockPath().string();
    if (lockFd < 0) {
      lockFd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      // In a read-only folder the lock file of an earlier run still tells.
      if (lockFd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        lockFd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
      if (lockFd < 0) {
        lockTrouble = "cannot open " + name + ": " + std::generic_category().message(errno);
        return true;
      }
    }
    if (::flock(lockFd, LOCK_EX | LOCK_NB) == 0) {
      lockHeld = true;
      lockTrouble.clear();
      // Who holds it, for the message of a second game; a lock file that
      // cannot be written (read-only, a full disk) just does not tell.
      const std::string pid = std::to_string(::getpid()) + "\n";
      [[maybe_unused]] const bool told =
          ::ftruncate(lockFd, 0) == 0 && ::pwrite(lockFd, pid.data(), pid.size(), 0) == static_cast<ssize_t>(pid.size());
      return true;
    }
    if (errno == EWOULDBLOCK) return false;
    lockTrouble = "cannot lock " + name + ": " + std::generic_category().message(errno);
    return true;
#endif
  }

  void releaseLock() {
    if (lockFd >= 0) ::close(lockFd);  // closing drops the flock
    lockFd = -1;
    lockHeld = false;
  }

  // --- opening ---------------------------------------------------------

  // Moves the file (and its -wal/-shm) aside under a name that tells when.
  bool moveAside(const std::string& reason, std::string& error) {
    const fs::path target = freeSideName(path, "unreadable");
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
      noteSystemFailure(ec.value());
      error = "store: " + path.string() + " cannot be read as a store (" + reason +
              ") and could not be moved aside to " + target.string() + ": " + ec.message() +
              "; it is left untouched and nothing is saved";
      return false;
    }
    // The write-ahead log belongs to the moved file: it must travel with it,
    // never be replayed into the new store. An empty one holds nothing.
    fs::path wal = withSuffix(path, "-wal");
    if (fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0 && !ec) fs::remove(wal, ec);
    if (existsAny(wal)) {
      fs::rename(wal, withSuffix(target, "-wal"), ec);
      if (ec) {
        noteSystemFailure(ec.value());
        error = "store: moved " + path.string() + " to " + target.string() + " but could not move " +
                wal.string() + ": " + ec.message() + "; nothing is saved";
        return false;
      }
    }
    // The -shm only indexes the log and is rebuilt from it at will.
    if (fs::path shm = withSuffix(path, "-shm"); existsAny(shm)) {
      fs::remove(shm, ec);
      if (ec) fs::rename(shm, withSuffix(target, "-shm"), ec);
    }
    log("store: " + path.string() + " cannot be read as a store (" + reason + "); moved it to " +
        target.string() + " and started an empty store");
    return true;
  }

  // A -wal left without its database would be replayed into a new one.
  bool moveOrphanedLog(std::string& error) {
    fs::path wal = withSuffix(path, "-wal");
    std::error_code ec;
    if (!fs::is_regular_file(wal, ec) || fs::file_size(wal, ec) == 0) return true;
    const fs::path target = freeSideName(wal, "orphaned");
    fs::rename(wal, target, ec);
    if (ec) {
      noteSystemFailure(ec.value());
      error = "store: " + wal.string() + " has no database and could not be moved aside: " + ec.message();
      return false;
    }
    fs::path shm = withSuffix(path, "-shm");
    if (existsAny(shm)) fs::remove(shm, ec);
    log("store: " + wal.string() + " had no database; moved it to " + target.string());
    return true;
  }

  // Checks the file before SQLite sees it: a file without the SQLite header
  // is not a database and SQLite is not let near it.
  // `empty` tells a file of zero bytes.
  OpenFailure inspectFile(std::string& reason, bool& empty) {
    empty = false;
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      noteSystemFailure(ec.value());
      reason = "store: cannot look at " + path.string() + ": " + ec.message();
      return OpenFailure::failed;
    }
    if (!fs::exists(st)) return OpenFailure::none;
    if (!fs::is_regular_file(st)) {
      noteSystemFailure(0);
      reason = "store: " + path.string() + " is not a regular file; nothing is saved";
      return OpenFailure::failed;
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
      noteSystemFailure(ec.value());
      reason = "store: cannot look at " + path.string() + ": " + ec.message();
      return OpenFailure::failed;
    }
    empty = size == 0;
    if (empty) return OpenFailure::none;
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      noteSystemFailure(errno);
      reason = "store: cannot read " + path.string() + (errno ? ": " + std::generic_category().message(errno) : "");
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

  OpenFailure classify(int rc) const {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? OpenFailure::unreadable
                                                                 : OpenFailure::failed;
  }

  bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Reads one integer from a pragma; `rc` gets SQLite's result.
  std::optional<int64_t> pragmaInt(const char* sql, int& rc) {
    Statement st;
    rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return std::nullopt;
    rc = sqlite3_step(st.s);
    if (rc != SQLITE_ROW) return std::nullopt;
    rc = SQLITE_OK;
    return sqlite3_column_int64(st.s, 0);
  }

  // Looks at the open database and reads its keys into `out`. `fresh` tells
  // that it holds nothing yet and needs the table.
  // `quiet`: a look only; the load for writing tells of bad entries.
  OpenFailure validateAndLoad(ValueMap& out, bool& fresh, std::string& reason, bool quiet = false) {
    int rc = SQLITE_OK;
    {
      Statement st;
      rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st.s, nullptr);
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
    }
    auto appId = pragmaInt("PRAGMA application_id", rc);
    auto version = appId ? pragmaInt("PRAGMA user_version", rc) : std::nullopt;
    if (!version) {
      reason = sqliteError("cannot read the header");
      return classify(rc);
    }

    int objects = 0;
    bool ours = false;
    {
      Statement st;
      rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &st.s, nullptr);
      if (rc == SQLITE_OK)
        while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
          ++objects;
          auto text = [&](int c) {
            const unsigned char* t = sqlite3_column_text(st.s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
          };
          ours = text(0) == "table" && text(1) == kTable && text(2) == kCreateTable;
        }
      if (rc != SQLITE_DONE) {
        reason = sqliteError("cannot read the schema");
        return classify(rc);
      }
    }

    if (objects == 0) {
      if ((*appId == 0 || *appId == kApplicationId) && *version == 0) {
        fresh = true;
        return OpenFailure::none;
      }
      reason = "an empty database of another application";
      return OpenFailure::unreadable;
    }
    if (*appId != kApplicationId) {
      reason = "a database of another application";
      return OpenFailure::unreadable;
    }
    if (*version != kSchemaVersion) {
      reason = "store format " + std::to_string(*version) + ", this game reads format " +
               std::to_string(kSchemaVersion);
      return OpenFailure::unreadable;
    }
    if (objects != 1 || !ours) {
      reason = "unexpected tables";
      return OpenFailure::unreadable;
    }

    Statement st;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs", -1, &st.s, nullptr);
    std::vector<std::string> bad;
    if (rc == SQLITE_OK)
      while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) {
        if (sqlite3_column_type(st.s, 0) != SQLITE_TEXT) {
          bad.emplace_back("(a key that is not text)");
          continue;
        }
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 0)),
                        static_cast<size_t>(sqlite3_column_bytes(st.s, 0)));
        const int valueType = sqlite3_column_type(st.s, 2);
        const int64_t kind =
            sqlite3_column_type(st.s, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st.s, 1) : -1;
        if (kind == kInt && valueType == SQLITE_INTEGER) {
          int64_t v = sqlite3_column_int64(st.s, 2);
          if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            out.emplace(std::move(key), Value(static_cast<int32_t>(v)));
            continue;
          }
        } else if (kind == kFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_NULL)) {
          float v = valueType == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                             : static_cast<float>(sqlite3_column_double(st.s, 2));
          out.emplace(std::move(key), Value(v));
          continue;
        } else if (kind == kString && valueType == SQLITE_TEXT) {
          std::string v(reinterpret_cast<const char*>(sqlite3_column_text(st.s, 2)),
                        static_cast<size_t>(sqlite3_column_bytes(st.s, 2)));
          out.emplace(std::move(key), Value(std::move(v)));
          continue;
        }
        bad.push_back(std::move(key));
      }
    if (rc != SQLITE_DONE) {
      reason = sqliteError("cannot read the keys");
      return classify(rc);
    }
    if (!bad.empty() && !quiet) {
      // Left as they are on disk; they read as absent until written again.
      std::string list;
      for (size_t i = 0; i < bad.size() && i < 5; ++i) list += (i ? ", \"" : "\"") + bad[i] + "\"";
      if (bad.size() > 5) list += ", ...";
      log("store: " + std::to_string(bad.size()) + " entries in " + path.string() +
          " hold no valid value and read as absent: " + list);
    }
    return OpenFailure::none;
  }

  // Opens `db` on `name` with the settings every connection to a store gets.
  bool openConnection(const std::string& name, int flags) {
    if (sqlite3_open_v2(name.c_str(), &db, flags, nullptr) != SQLITE_OK) return false;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file may come from anywhere: no schema tricks, and while it is
    // still on trial, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return true;
  }

  // One attempt at opening the file for writing and reading its keys.
  OpenFailure openOnce(ValueMap& loadedValues, std::string& reason) {
    failRc = failErrno = 0;
    failReadOnly = false;
    bool emptyFile = false;
    if (auto f = inspectFile(reason, emptyFile); f != OpenFailure::none) return f;
    {
      std::error_code ec;
      if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) {
        if (!moveOrphanedLog(reason)) return OpenFailure::failed;
      }
    }
    // Every failure from here on: what SQLite says, then close.
    auto fail = [&](const std::string& what) {
      reason = sqliteError(what.c_str());
      noteSqliteFailure();
      close();
      return OpenFailure::failed;
    };

    if (!openConnection(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
      return fail("store: cannot open " + path.string());
    // SQLite opens a write-protected file for reading without a word.
    if (sqlite3_db_readonly(db, "main") == 1) {
      reason = "store: " + path.string() + " is read-only";
      failReadOnly = true;
      close();
      return OpenFailure::failed;
    }

    bool fresh = false;
    OpenFailure f = validateAndLoad(loadedValues, fresh, reason);
    if (f != OpenFailure::none) {
      if (f == OpenFailure::failed) reason = "store: " + path.string() + ": " + reason;
      noteSqliteFailure();
      close();
      return f;
    }

#ifdef __EMSCRIPTEN__
    // The browser's files live in memory and no other process shares them:
    // the log's index is then kept in the heap instead of a mapped file.
    if (!exec("PRAGMA locking_mode=EXCLUSIVE")) return fail("store: cannot hold " + path.string() + " alone");
#endif
    {
      Statement st;
      int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
      const unsigned char* mode = rc == SQLITE_ROW ? sqlite3_column_text(st.s, 0) : nullptr;
      if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0)
        return fail("store: cannot switch " + path.string() + " to WAL");
    }
    if (!exec("PRAGMA synchronous=FULL")) return fail("store: cannot set full synchronous writes");
    if (fresh) {
      const std::string init = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " +
                               kCreateTable + "; COMMIT";
      if (!exec(init.c_str())) {
        reason = sqliteError(("store: cannot create the store in " + path.string()).c_str());
        noteSqliteFailure();
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        close();
        return OpenFailure::failed;
      }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK)
      return fail("store: cannot prepare the write");
    if (emptyFile)
      log("store: " + path.string() + " was an empty file (0 bytes), not a saved store; it is used as a new, empty store");
    return OpenFailure::none;
  }

  // A read-only look at the file while it cannot be opened for writing, so
  // that the saved progress shows. Nothing is moved, created or written.
  bool readView(ValueMap& out) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return true;  // nothing saved yet
    if (!fs::is_regular_file(path, ec)) return false;
    if (fs::file_size(path, ec) == 0 && !ec) return true;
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
    const bool whole = !hasContent(withSuffix(path, "-wal")) && !existsAny(withSuffix(path, "-journal"));
    const std::string asItStands = fileUri(path) + "?immutable=1";
    if (whole && !existsAny(withSuffix(path, "-shm")))
      return look(asItStands, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (look(path.string(), SQLITE_OPEN_READONLY)) return true;
    return whole && look(asItStands, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
  }

  // Gets the file open for writing with its keys in memory, this run's
  // changes applied onto them. On failure, `error` says why and `block`
  // tells what kind of failure it was.
  bool ensureOpen(std::string& error) {
    if (loaded) return true;
    std::error_code dirError;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), dirError);
    if (!takeLock()) {
      block = Block::elsewhere;
      error = "store: " + path.string() + " is held by another running game" + holderInWords() + " through " +
              lockPath().string();
      return false;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
      ValueMap fromFile;
      std::string reason;
      OpenFailure f = openOnce(fromFile, reason);
      if (f == OpenFailure::none) {
        applyOnto(std::move(fromFile));
        loaded = true;
        block = Block::none;
        if (!lockHeld && !lockTroubleLogged) {
          log("store: " + lockTrouble + "; the store is used unlocked, so a second running game would not be noticed");
          lockTroubleLogged = true;
        }
        return true;
      }
      if (f == OpenFailure::failed) {
        block = classifyFailure();
        error = reason;
        if (dirError)
          error += " (cannot create " + path.parent_path().string() + ": " + dirError.message() + ")";
        return false;
      }
      if (!moveAside(reason, error)) {
        block = classifyFailure();
        return false;
      }
    }
    block = Block::other;
    error = "store: " + path.string() + " still cannot be read after moving the old file aside";
    return false;
  }

  // --- committing ------------------------------------------------------

  bool writePending(std::string& error) {
    if (!exec("BEGIN IMMEDIATE")) {
      error = sqliteError("store: cannot start a commit");
      noteSqliteFailure();
      return false;
    }
    for (const std::string& key : dirty) {
      const Value& v = values.at(key);
      sqlite3_reset(upsert);
      sqlite3_clear_bindings(upsert);
      int rc = sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert, 2, static_cast<int>(v.index()));
      if (rc == SQLITE_OK) {
        if (auto* i = std::get_if<int32_t>(&v)) {
          rc = sqlite3_bind_int(upsert, 3, *i);
        } else if (auto* f = std::get_if<float>(&v)) {
          rc = std::isnan(*f) ? sqlite3_bind_null(upsert, 3) : sqlite3_bind_double(upsert, 3, *f);
        } else {
          const std::string& s = std::get<std::string>(v);
          rc = sqlite3_bind_text(upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
      }
      if (rc == SQLITE_OK) rc = sqlite3_step(upsert) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
      if (rc != SQLITE_OK) {
        error = sqliteError(("store: cannot write \"" + key + "\"").c_str());
        noteSqliteFailure();
        sqlite3_reset(upsert);
        exec("ROLLBACK");
        return false;
      }
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (!exec("COMMIT")) {
      error = sqliteError("store: cannot commit");
      noteSqliteFailure();
      if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
      return false;
    }
    return true;
  }

  bool commit() {
    if (memoryOnly) {
      dirty.clear();
      return true;
    }
    std::string error;
    bool ok = ensureOpen(error);
    if (!ok) healthFromBlock();
    if (dirty.empty()) {
      // Nothing to lose; a commit with changes tries the file again.
      if (ok) {
        health = Health::Ok;
        healthMessage.clear();
      }
      return true;
    }
    if (ok) {
      failRc = failErrno = 0;
      failReadOnly = false;
      ok = writePending(error);
      if (!ok) {
        block = classifyFailure();
        health = Health::Unwritable;
        healthMessage = "Progress cannot be saved right now: " + path.string() + " cannot be written (" +
                        failureInWords() + "); it is kept and saved once writing works again.";
      }
    }
    if (!ok) {
      ++failedCommits;
      // A lasting fault would repeat every frame: say it once, and again
      // only when the reason changes.
      if (error != lastFailure) {
        log(error + "; " + std::to_string(dirty.size()) + " changed keys are kept and retried");
        lastFailure = error;
      }
      return false;
    }
    if (failedCommits > 0)
      log("store: saved again after " + std::to_string(failedCommits) + " failed commits");
    failedCommits = 0;
    lastFailure.clear();
    dirty.clear();
    health = Health::Ok;
    healthMessage.clear();
    if (committedHook) committedHook();
    return true;
  }
};

Store::Store(std::filesystem::path path, Logger logger) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->logger = std::move(logger);
  impl_->memoryOnly = impl_->path.empty();
  if (impl_->memoryOnly) return;
  std::string error;
  if (impl_->ensureOpen(error)) return;
  // The saved progress still shows when the file can at least be read; a
  // store that could read nothing keeps this run's changes apart, to be
  // applied onto the file's keys once it opens.
  impl_->viewRead = impl_->readView(impl_->values);
  impl_->healthFromBlock();
  std::string what = impl_->viewRead ? "its keys are read (read-only)" : "the store starts empty";
  switch (impl_->health) {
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
  impl_->log(error + "; " + what);
}

Store::~Store() {
  if (!impl_->commit() && !impl_->dirty.empty())
    impl_->log("store: " + std::to_string(impl_->dirty.size()) + " changed keys could not be saved to " +
               impl_->path.string() + ": " + impl_->healthMessage);
  impl_->close();
  impl_->releaseLock();
}

Store::Health Store::health() const { return impl_->health; }
const std::string& Store::healthMessage() const { return impl_->healthMessage; }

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

int32_t Store::getInt(std::string_view key, int32_t def) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  auto* v = std::get_if<int32_t>(&it->second);
  return v ? *v : def;
}

float Store::getFloat(std::string_view key, float def) const {
  auto it = impl_->values.find(key);
  if (it == impl_->values.end()) return def;
  auto* v = std::get_if<float>(&it->second);
  return v ? *v : def;
}

std::string Store::getString(std::string_view key, std::string_view def) const {
  auto it = impl_->values.find(key);
  if (it != impl_->values.end())
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(def);
}

bool Store::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

void Store::setInt(std::string_view key, int32_t value) { impl_->set(key, value); }
void Store::setFloat(std::string_view key, float value) { impl_->set(key, value); }
void Store::setString(std::string_view key, std::string_view value) { impl_->set(key, std::string(value)); }

void Store::addInt(std::string_view key, int64_t delta) {
  const int64_t d = std::clamp(delta, -kDeltaSpan, kDeltaSpan);
  const int64_t sum = int64_t{getInt(key)} + d;
  impl_->set(key, static_cast<int32_t>(std::clamp(sum, kInt32Lo, kInt32Hi)), &d);
}

bool Store::commit() { return impl_->commit(); }
bool Store::dirty() const { return !impl_->dirty.empty(); }
const std::filesystem::path& Store::path() const { return impl_->path; }

std::filesystem::path Store::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are not valid here and are ignored.
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "busgame" / "store.db";
  const char* home = std::getenv("HOME");
  std::string homeDir = home && *home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  return fs::path(homeDir) / ".local" / "share" / "busgame" / "store.db";
}

}  // namespace engine
