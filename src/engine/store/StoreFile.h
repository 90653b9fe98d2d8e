#pragma once
// The store's SQLite file: holding it for this running game, opening it for
// writing (a file that is not a store is moved aside first), a read-only
// look at it while it cannot be opened so, and writing changed keys in one
// transaction. It knows nothing of what the keys mean or of what this run
// changed; it reads keys into a ValueMap and writes what it is given.
//
// The file is kept in WAL mode with full synchronous writes, so that a
// killed process or a power cut leaves either the whole commit or none of
// it. On disk: one table, one row per key, with a type tag and an untyped
// value column (INTEGER for ints, REAL for floats, NULL for a NaN float,
// TEXT for strings). Keys and strings only ever travel as bound parameters.
//
// A running game holds an flock on "<store>-lock" next to the file (a lock
// file of its own, so that SQLite's locks on the store are never touched).
#include <filesystem>
#include <functional>
#include <string>

#include "engine/store/StoreValues.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::store {

using Logger = std::function<void(const std::string&)>;

// Says `message` through `logger`, or on standard error without one.
void logTo(const Logger& logger, const std::string& message);

class StoreFile {
 public:
  StoreFile(std::filesystem::path path, Logger logger);
  ~StoreFile();  // closes the file and lets go of the lock
  StoreFile(const StoreFile&) = delete;
  StoreFile& operator=(const StoreFile&) = delete;

  // Why the file is not open for writing.
  enum class Block {
    none,
    elsewhere,  // another running game holds the store's lock
    readOnly,   // the file or its folder cannot be written
    diskFull,
    other,      // locked by another program, a read or write error
  };

  // Gets the file open for writing, once: takes the lock, opens the file,
  // moves it aside when it is not a store. Once open, `adopt` is given the
  // file's keys. On failure `error` says why and block() tells what kind of
  // failure it was; a later call tries again.
  bool open(const std::function<void(ValueMap)>& adopt, std::string& error);

  // A read-only look at the file while it cannot be opened for writing, so
  // that the saved progress shows. Nothing is moved, created or written.
  // True with `out` untouched when nothing is saved yet.
  bool readView(ValueMap& out);

  // Writes the changed keys of `values` in one transaction (the file is
  // open). On failure `error` says why and block() tells the kind.
  bool write(const StoreValues& values, std::string& error);

  Block block() const { return block_; }
  // The last failure in a few words: "the disk is full", "Permission denied".
  std::string failureInWords() const;
  // The process named in the lock file, as " (process N)"; empty when unknown.
  std::string holderInWords() const;
  // Where a file that was not a store was moved when it was opened; empty
  // when nothing was moved.
  const std::filesystem::path& keptAside() const { return keptAside_; }

 private:
  void log(const std::string& message) const { logTo(logger_, message); }

  // Why an open attempt did not give a usable store.
  enum class OpenFailure {
    none,
    unreadable,  // the file is not a store: move it aside and start empty
    failed,      // could not get at it now (locked, no access): try again later
  };

  std::filesystem::path lockPath() const;
  bool takeLock();
  void releaseLock();

  OpenFailure openOnce(ValueMap& loaded, std::string& reason);
  OpenFailure inspectFile(std::string& reason, bool& empty);
  bool moveOrphanedLog(std::string& error);
  bool moveAside(const std::string& reason, std::string& error);
  bool openConnection(const std::string& name, int flags);
  OpenFailure prepareForWriting(bool fresh, std::string& reason);
  void close();

  // Reading what the open connection holds.
  OpenFailure validateAndLoad(ValueMap& out, bool& fresh, std::string& reason, bool quiet = false);
  OpenFailure checkIntegrity(std::string& reason);
  struct Header;
  OpenFailure readHeader(Header& header, std::string& reason);
  OpenFailure checkSchema(const Header& header, bool& fresh, std::string& reason);
  OpenFailure loadKeys(ValueMap& out, bool quiet, std::string& reason);

  // Failures: what SQLite or the system said, and what kind it is.
  bool exec(const char* sql);
  std::string sqliteError(const char* what) const;
  void noteSqliteFailure();
  void noteSystemFailure(int error);
  void clearFailure();
  OpenFailure classify(int rc) const;
  Block classifyFailure() const;

  std::filesystem::path path_;
  std::filesystem::path keptAside_;
  Logger logger_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  bool open_ = false;  // open for writing, and its keys handed over

  // The last failure to open the file or to commit: SQLite's extended code,
  // the system's errno behind it (when SQLite gives one), and whether the
  // file itself opened read-only.
  int failRc_ = 0;
  int failErrno_ = 0;
  bool failReadOnly_ = false;
  Block block_ = Block::none;

  // The running game's hold on the store.
  int lockFd_ = -1;
  bool lockHeld_ = false;
  std::string lockTrouble_;  // why the store runs without its lock
  bool lockTroubleLogged_ = false;
};

}  // namespace engine::store
