// The persistent store. Every key lives in memory (reads never touch the
// file); what changed since the last commit is written in one SQLite
// transaction. The file is kept in WAL mode with full synchronous writes so
// that a killed process or a power cut leaves either the whole commit or
// none of it.
//
// On disk: one table, one row per key, with a type tag and an untyped value
// column (INTEGER for ints, REAL for floats, NULL for a NaN float, TEXT for
// strings). Keys and strings only ever travel as bound parameters.
#include "engine/store/Store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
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

enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

using Value = std::variant<int32_t, float, std::string>;

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using ValueMap = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;
using KeySet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

bool sameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a))  // bitwise, so NaN and -0.0 count
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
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

}  // namespace

struct Store::Impl {
  fs::path path;
  Logger logger;
  bool memoryOnly = false;
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  bool loaded = false;  // the file's keys are in `values`

  ValueMap values;
  KeySet dirty;

  std::string lastFailure;  // the commit failure last logged
  int failedCommits = 0;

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

  template <class T>
  void set(std::string_view key, T value) {
    auto it = values.find(key);
    if (it == values.end()) {
      values.emplace(std::string(key), Value(std::move(value)));
    } else {
      Value v(std::move(value));
      if (sameValue(it->second, v)) return;  // nothing to write
      it->second = std::move(v);
    }
    if (dirty.find(key) == dirty.end()) dirty.emplace(key);
  }

  // --- opening ---------------------------------------------------------

  // Moves the file (and its -wal/-shm) aside under a name that tells when.
  bool moveAside(const std::string& reason, std::string& error) {
    const fs::path target = freeSideName(path, "unreadable");
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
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
  OpenFailure inspectFile(std::string& reason) {
    std::error_code ec;
    auto st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
      reason = "store: cannot look at " + path.string() + ": " + ec.message();
      return OpenFailure::failed;
    }
    if (!fs::exists(st)) return OpenFailure::none;
    if (!fs::is_regular_file(st)) {
      reason = "store: " + path.string() + " is not a regular file; nothing is saved";
      return OpenFailure::failed;
    }
    auto size = fs::file_size(path, ec);
    if (ec) {
      reason = "store: cannot look at " + path.string() + ": " + ec.message();
      return OpenFailure::failed;
    }
    if (size == 0) return OpenFailure::none;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      reason = "store: cannot read " + path.string();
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
  OpenFailure validateAndLoad(ValueMap& out, bool& fresh, std::string& reason) {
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
    if (!bad.empty()) {
      // Left as they are on disk; they read as absent until written again.
      std::string list;
      for (size_t i = 0; i < bad.size() && i < 5; ++i) list += (i ? ", \"" : "\"") + bad[i] + "\"";
      if (bad.size() > 5) list += ", ...";
      log("store: " + std::to_string(bad.size()) + " entries in " + path.string() +
          " hold no valid value and read as absent: " + list);
    }
    return OpenFailure::none;
  }

  // One attempt at opening the file and reading its keys.
  OpenFailure openOnce(ValueMap& loadedValues, std::string& reason) {
    if (auto f = inspectFile(reason); f != OpenFailure::none) return f;
    {
      std::error_code ec;
      if (!fs::exists(path, ec) || fs::file_size(path, ec) == 0) {
        if (!moveOrphanedLog(reason)) return OpenFailure::failed;
      }
    }

    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqliteError(("store: cannot open " + path.string()).c_str());
      close();
      return OpenFailure::failed;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // The file may come from anywhere: no schema tricks, and while it is
    // still on trial, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    OpenFailure f = validateAndLoad(loadedValues, fresh, reason);
    if (f != OpenFailure::none) {
      if (f == OpenFailure::failed) reason = "store: " + path.string() + ": " + reason;
      close();
      return f;
    }

    {
      Statement st;
      rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &st.s, nullptr);
      if (rc == SQLITE_OK) rc = sqlite3_step(st.s);
      const unsigned char* mode = rc == SQLITE_ROW ? sqlite3_column_text(st.s, 0) : nullptr;
      if (!mode || std::strcmp(reinterpret_cast<const char*>(mode), "wal") != 0) {
        reason = sqliteError(("store: cannot switch " + path.string() + " to WAL").c_str());
        close();
        return OpenFailure::failed;
      }
    }
    if (!exec("PRAGMA synchronous=FULL")) {
      reason = sqliteError("store: cannot set full synchronous writes");
      close();
      return OpenFailure::failed;
    }
    if (fresh) {
      const std::string init = "BEGIN IMMEDIATE; PRAGMA application_id=" + std::to_string(kApplicationId) +
                               "; PRAGMA user_version=" + std::to_string(kSchemaVersion) + "; " +
                               kCreateTable + "; COMMIT";
      if (!exec(init.c_str())) {
        reason = sqliteError(("store: cannot create the store in " + path.string()).c_str());
        if (!sqlite3_get_autocommit(db)) exec("ROLLBACK");
        close();
        return OpenFailure::failed;
      }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    rc = sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    if (rc != SQLITE_OK) {
      reason = sqliteError("store: cannot prepare the write");
      close();
      return OpenFailure::failed;
    }
    return OpenFailure::none;
  }

  // Gets the file open and its keys in memory. Keys written before the file
  // could be read keep their new values. On failure, `error` says why.
  bool ensureOpen(std::string& error) {
    if (loaded) return true;
    std::error_code dirError;
    if (!path.parent_path().empty()) fs::create_directories(path.parent_path(), dirError);
    for (int attempt = 0; attempt < 2; ++attempt) {
      ValueMap fromFile;
      std::string reason;
      OpenFailure f = openOnce(fromFile, reason);
      if (f == OpenFailure::none) {
        for (auto& [k, v] : fromFile) values.try_emplace(k, std::move(v));
        loaded = true;
        return true;
      }
      if (f == OpenFailure::failed) {
        error = reason;
        if (dirError)
          error += " (cannot create " + path.parent_path().string() + ": " + dirError.message() + ")";
        return false;
      }
      if (!moveAside(reason, error)) return false;
    }
    error = "store: " + path.string() + " still cannot be read after moving the old file aside";
    return false;
  }

  // --- committing ------------------------------------------------------

  bool writePending(std::string& error) {
    if (!exec("BEGIN IMMEDIATE")) {
      error = sqliteError("store: cannot start a commit");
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
        sqlite3_reset(upsert);
        exec("ROLLBACK");
        return false;
      }
    }
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (!exec("COMMIT")) {
      error = sqliteError("store: cannot commit");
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
    if (ok && dirty.empty()) return true;
    if (!ok && dirty.empty()) return true;  // nothing to lose; the next commit retries opening
    if (ok) ok = writePending(error);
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
    return true;
  }
};

Store::Store(std::filesystem::path path, Logger logger) : impl_(std::make_unique<Impl>()) {
  impl_->path = std::move(path);
  impl_->logger = std::move(logger);
  impl_->memoryOnly = impl_->path.empty();
  if (impl_->memoryOnly) return;
  std::string error;
  if (!impl_->ensureOpen(error))
    impl_->log(error + "; the store starts empty and reads the file again at the next commit");
}

Store::~Store() {
  if (!impl_->commit() && !impl_->dirty.empty())
    impl_->log("store: " + std::to_string(impl_->dirty.size()) + " changed keys could not be saved to " +
               impl_->path.string());
  impl_->close();
}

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
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  // The stored value is within 32 bits, so limiting the delta to ±2^33 keeps
  // the sum exact in 64 bits and changes no clamped result.
  constexpr int64_t span = int64_t{1} << 33;
  const int64_t sum = int64_t{getInt(key)} + std::clamp(delta, -span, span);
  setInt(key, static_cast<int32_t>(std::clamp(sum, lo, hi)));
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
