/*
 * Tests the Store key-value class against real files in a temporary directory. The usual pattern
 * is to write through one Store, let its destructor commit at the closing brace, then judge the
 * result through a second Store, the raw bytes or a plain SQLite connection, so the inner scopes
 * are part of what is tested. A helper program, started with pipes on its standard streams, plays
 * the process that gets killed or the one that holds a lock. The later groups lock, protect or
 * fill up the storage and check that values set meanwhile stay pending and are added onto the
 * saved ones once a commit succeeds. Log lines are collected per test, and an empty list is itself
 * an expectation in many places.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/CompletionRecord.h"
#include "state/Keys.h"

namespace fs = std::filesystem;
using engine::Store;

namespace engine {
// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace that
// encloses Store. Failed health comparisons then print a name.
void PrintTo(Store::Health h, std::ostream* os) { *os << Store::healthName(h); }
}  // namespace engine

namespace {

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  // A file that cannot be opened reads as an empty string and raises no failure here.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  // Truncation matters where a test overwrites an existing store: no tail of the longer old file
  // may remain. The stream is flushed and closed on return.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Entries of `dir` whose name starts with `prefix`, without the -wal/-shm
// companions.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
  std::vector<fs::path> found;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match at the start only, so this is a prefix test
    // that does not scan the rest of the name.
    if (name.rfind(prefix, 0) != 0) continue;
    // A moved database together with its companions thus counts as one entry, which lets the tests
    // expect a size of 1 per move.
    if (name.ends_with("-wal") || name.ends_with("-shm")) continue;
    found.push_back(e.path());
  }
  return found;
}

// A second connection to a store file, as another process would hold it.
struct RawDb {
  sqlite3* db = nullptr;
  explicit RawDb(const fs::path& p) {
    // The ASSERT macros return from the function and cannot be used in a constructor, so the
    // failure is recorded and the object still gets built.
    if (sqlite3_open(p.c_str(), &db) != SQLITE_OK) ADD_FAILURE() << "cannot open " << p;
  }
  ~RawDb() { sqlite3_close(db); }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (err ? err : "?");
      // SQLite allocates the message, so it has to be released with SQLite's own function.
      sqlite3_free(err);
    }
  }
  // Gives the first column of the first row, or an empty string when the statement does not
  // compile or yields no row.
  std::string text(const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    std::string r;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      r = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // The text pointer belongs to the statement, so the copy into r has to come first. Finalizing
    // a null statement, as after a failed prepare, does nothing.
    sqlite3_finalize(st);
    return r;
  }
};

// Gives each test a fresh directory and a log list. The store file itself does not exist until a
// test creates it.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "busgame-store-XXXXXX").string();
    // mkdtemp replaces the XXXXXX inside the buffer it is given, so the template must be a
    // writable string, and dir is taken from it only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir = tmpl;
    file = dir / "store.db";
  }
  void TearDown() override { fs::remove_all(dir); }

  Store::Logger logger() {
    // The callback holds a pointer to the fixture, so a Store using it must not outlive the test.
    // Stores local to the test body are gone before the fixture is.
    return [this](const std::string& m) { logs.push_back(m); };
  }
  bool logged(const std::string& part) const {
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path dir;
  fs::path file;
  std::vector<std::string> logs;
};

// Compares floats by representation, because == calls -0.0f and 0.0f equal and would miss a lost
// sign.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST_F(StoreTest, ValuesAndTypeChangesSurviveReopen) {
  const std::vector<float> floats = {0.1f,
                                     -0.0f,
                                     std::numeric_limits<float>::infinity(),
                                     -std::numeric_limits<float>::infinity(),
                                     std::numeric_limits<float>::denorm_min(),
                                     std::numeric_limits<float>::max(),
                                     std::numeric_limits<float>::lowest()};
  const std::string longText = std::string(100000, 'x') + "end";
  {
    Store s(file, logger());
    s.setInt("i_min", std::numeric_limits<int32_t>::min());
    s.setInt("i_max", std::numeric_limits<int32_t>::max());
    s.setInt("i_zero", 0);
    for (size_t i = 0; i < floats.size(); ++i) s.setFloat("f" + std::to_string(i), floats[i]);
    // NaN is kept out of the floats list because its check is isnan, which leaves the exact bit
    // pattern open.
    s.setFloat("f_nan", std::numeric_limits<float>::quiet_NaN());
    s.setString("s_empty", "");
    s.setString("s_long", longText);
    s.setString("s_utf8",
                "Stra\xc3\x9f"
                "e \xf0\x9f\x9a\x8c");
    s.setInt("to_string", 5);
    s.setString("to_int", "x");
    s.setFloat("to_float", 1.0f);
    ASSERT_TRUE(s.commit());
    EXPECT_FALSE(s.dirty());
    // Type changes of committed keys; these and "late" reach the disk only
    // through the destructor's commit.
    s.setString("to_string", "now text");
    s.setInt("to_int", 9);
    s.setFloat("to_float", 2.0f);
    // Two writes to one key before a commit: the later one, 2.5, is what the reopened store must
    // show.
    s.setFloat("to_float", 2.5f);
    s.setInt("late", 77);
  }
  EXPECT_TRUE(logs.empty());

  Store s(file, logger());
  EXPECT_EQ(s.getInt("i_min"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(s.getInt("i_max"), std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(s.hasKey("i_zero"));
  // The default 3 differs from the stored 0, so a zero mistaken for a missing key would fail here.
  EXPECT_EQ(s.getInt("i_zero", 3), 0);
  for (size_t i = 0; i < floats.size(); ++i)
    EXPECT_EQ(bits(s.getFloat("f" + std::to_string(i))), bits(floats[i])) << "float " << i;
  EXPECT_TRUE(std::isnan(s.getFloat("f_nan")));
  EXPECT_TRUE(s.hasKey("s_empty"));
  EXPECT_EQ(s.getString("s_empty", "default"), "");
  EXPECT_EQ(s.getString("s_long"), longText);
  EXPECT_EQ(s.getString("s_utf8"),
            "Stra\xc3\x9f"
            "e \xf0\x9f\x9a\x8c");
  EXPECT_EQ(s.getString("to_string"), "now text");
  // The key held 5 before it became text. Getting the default -7 shows that the old integer did
  // not survive next to the new value.
  EXPECT_EQ(s.getInt("to_string", -7), -7);
  EXPECT_EQ(s.getInt("to_int"), 9);
  EXPECT_EQ(s.getString("to_int", "d"), "d");
  EXPECT_EQ(s.getFloat("to_float"), 2.5f);
  EXPECT_EQ(s.getInt("late"), 77);
  EXPECT_FALSE(s.hasKey("absent"));
  EXPECT_EQ(s.getString("name", "Player Name"), "Player Name");
  EXPECT_FALSE(s.dirty());
  EXPECT_TRUE(logs.empty());

  RawDb raw(file);
  EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST(StoreReads, AnotherTypeGivesTheDefaultAndSameValueIsNoChange) {
  Store s;  // in memory
  s.setInt("i", 4);
  s.setFloat("f", 0.0f);
  s.setString("s", "");
  // The defaults differ from what a conversion would give: 4 read as a float would be 4.0, not
  // 1.5, and 0.0f read as an integer would be 0, not 8. A read that converts would therefore be
  // caught.
  EXPECT_EQ(s.getFloat("i", 1.5f), 1.5f);
  EXPECT_EQ(s.getString("i", "d"), "d");
  EXPECT_EQ(s.getInt("f", 8), 8);
  EXPECT_EQ(s.getString("f", "d"), "d");
  EXPECT_EQ(s.getInt("s", 8), 8);
  EXPECT_EQ(s.getFloat("s", 1.5f), 1.5f);
  EXPECT_EQ(s.getInt("absent", 8), 8);
  for (const char* k : {"i", "f", "s"}) EXPECT_TRUE(s.hasKey(k)) << k;

  EXPECT_TRUE(s.dirty());
  EXPECT_TRUE(s.commit());
  EXPECT_FALSE(s.dirty());
  s.setInt("i", 4);
  s.setFloat("f", 0.0f);
  s.setString("s", "");
  EXPECT_FALSE(s.dirty()) << "rewriting the stored value needs no commit";
  // Numerically equal to the stored 0.0f but different in its sign bit, so it has to count as a
  // change.
  s.setFloat("f", -0.0f);
  EXPECT_TRUE(s.dirty());
  EXPECT_TRUE(s.path().empty());
}

TEST_F(StoreTest, KeysAndStringsAreStoredLiterally) {
  // Covers quotes and statement separators, the LIKE wildcards, an empty key, a NUL inside a key,
  // bytes that are not UTF-8, and keys that differ only in case or a trailing space.
  const std::vector<std::string> keys = {
      "it's", "\"quoted\"", "'); DROP TABLE prefs; --",  "x' OR '1'='1",       "%",   "_",   "a\\b",
      "",     "semi;colon", std::string("nul\0byte", 8), "\xff\xfe not utf-8", "Key", "key", "key "};
  // The value ends with its own key, so two keys that got mixed up show as a wrong value, not
  // merely as a present one.
  auto valueFor = [](const std::string& k) { return "'; DELETE FROM prefs; --" + k; };
  {
    Store s(file, logger());
    for (auto& k : keys) s.setString(k, valueFor(k));
    ASSERT_TRUE(s.commit());
  }
  Store s(file, logger());
  for (auto& k : keys) {
    EXPECT_TRUE(s.hasKey(k)) << k;
    EXPECT_EQ(s.getString(k), valueFor(k)) << k;
  }
  // This key would exist if the eight-byte key had been cut off at its embedded NUL.
  EXPECT_FALSE(s.hasKey("nul"));
  EXPECT_TRUE(logs.empty());
  RawDb raw(file);
  // One row per key shows that no two keys were merged and that the table outlived the statements
  // embedded in the strings.
  EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), std::to_string(keys.size()));
}

TEST(StoreAddInt, ComputesIn64BitsAndClamps) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    std::optional<int32_t> start;  // nullopt: key absent
    int64_t delta;
    int32_t expected;
  };
  // Sums that leave the 32-bit range must stop at its nearer end: kMax - 1 + 5 gives kMax. The
  // delta kMax - kMin is 4294967295 and lands on kMax exactly; its first operand is widened
  // because the subtraction would overflow in 32 bits. With the extreme 64-bit deltas the start
  // has the opposite sign, so the 64-bit sum itself still fits.
  const Case cases[] = {
      {100, -30, 70},
      {std::nullopt, 7, 7},
      {kMax - 1, 5, kMax},
      {kMin + 1, -5, kMin},
      {kMax, 1, kMax},
      {kMin, -1, kMin},
      {kMin, int64_t{kMax} - kMin, kMax},
      {-5, std::numeric_limits<int64_t>::max(), kMax},
      {5, std::numeric_limits<int64_t>::min(), kMin},
      {kMax, std::numeric_limits<int64_t>::min(), kMin},
  };
  for (const Case& c : cases) {
    Store s;
    if (c.start) s.setInt("coins", *c.start);
    s.addInt("coins", c.delta);
    EXPECT_EQ(s.getInt("coins"), c.expected)
        << (c.start ? std::to_string(*c.start) : "absent") << " + " << c.delta;
  }
  Store s;
  // A value of another type counts as 0 when added to, so the result is 3 and the key becomes an
  // integer.
  s.setString("coins", "text");
  s.addInt("coins", 3);
  EXPECT_EQ(s.getInt("coins"), 3);
}

// --- crash safety: a child process writes and is killed ---------------------

struct Child {
  pid_t pid = -1;
  int out = -1;  // its stdout
  int in = -1;   // its stdin
};

// Forks and runs the helper program on the given file in the given mode, with one pipe as its
// output and another as its input.
Child startWriter(const fs::path& file, const char* mode) {
  int fds[2], input[2];
  if (pipe(fds) != 0) return {};
  if (pipe(input) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    dup2(input[0], STDIN_FILENO);
    close(fds[0]);
    close(fds[1]);
    close(input[0]);
    // The child must drop its copy of the write end of its own input. Otherwise that pipe would
    // stay open after the parent closes its end, and the child would not see end of file.
    close(input[1]);
    const std::string tool = std::string(BUSGAME_TOOLS_DIR) + "/store_writer";
    execl(tool.c_str(), tool.c_str(), file.c_str(), mode, static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit skips the exit handlers and the buffered output copied
    // from the test process. The code comes back from waitSignal as -127.
    _exit(127);
  }
  // With the parent's copy of the write end closed, reading the child's output ends when the child
  // dies instead of blocking.
  close(fds[1]);
  close(input[0]);
  return {pid, fds[0], input[1]};
}

// Reads byte by byte so that nothing after the newline is consumed. End of file or an error
// returns what has arrived so far.
std::string readLine(int fd) {
  std::string line;
  char ch;
  while (read(fd, &ch, 1) == 1 && ch != '\n') line += ch;
  return line;
}

// Folds both ways of ending into one number: the signal if one killed the child, else the negated
// exit code. SIGKILL gives 9, a normal exit gives 0 and exit code 127 gives -127.
int waitSignal(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -WEXITSTATUS(status);
}

TEST_F(StoreTest, KilledProcessKeepsItsLastCommitWhole) {
  Child c = startWriter(file, "once");
  ASSERT_GT(c.pid, 0);
  close(c.out);
  close(c.in);
  // The test sends no signal, so the writer has to bring about its own SIGKILL. Waiting for it
  // also ensures that it is gone before the file is opened.
  ASSERT_EQ(waitSignal(c.pid), SIGKILL);

  Store s(file, logger());
  for (int i = 0; i < 100; ++i) {
    // The default -99 lies outside the expected 0 to 99, so a missing key cannot pass. The b keys
    // must be wholly absent, since even one would mean that part of an uncommitted group got
    // through.
    EXPECT_EQ(s.getInt("a" + std::to_string(i), -99), i) << i;
    EXPECT_FALSE(s.hasKey("b" + std::to_string(i))) << i;
  }
  EXPECT_EQ(s.getString("a_name"), "group A");
  EXPECT_TRUE(logs.empty());
}

TEST_F(StoreTest, KillDuringCommitsLeavesOneWholeGeneration) {
  // The child commits generation after generation; it is killed right after
  // it reports one, i.e. while it writes or commits the next.
  for (int reported : {1, 4, 9}) {
    // The same file serves all three rounds, so later writers start on what a killed one left
    // behind. Each has to count from 1 again, because the last number read must equal the count of
    // lines.
    Child c = startWriter(file, "loop");
    ASSERT_GT(c.pid, 0);
    int lines = 0, last = 0, current = 0;
    char ch;
    // Reading stops right at the newline of the wanted report, so the kill follows as closely as
    // possible. If the writer ends early, read returns 0 and the check on last fails.
    while (lines < reported && read(c.out, &ch, 1) == 1) {
      if (ch == '\n') {
        ++lines;
        last = current;
        current = 0;
      } else {
        current = current * 10 + (ch - '0');
      }
    }
    kill(c.pid, SIGKILL);
    close(c.out);
    close(c.in);
    ASSERT_EQ(waitSignal(c.pid), SIGKILL);
    ASSERT_EQ(last, reported) << "the writer stopped early";

    Store s(file, logger());
    const int g = s.getInt("k0");
    EXPECT_GE(g, reported) << "a reported commit was lost";
    // The next generation may have been committed before the signal landed: after report 4, both 4
    // and 5 are valid.
    EXPECT_LE(g, reported + 1);
    // k0 sets the generation and the other 199 keys, the float and the string must agree with it.
    // A mixture would mean that a commit was applied in part.
    for (int i = 1; i < 200; ++i) ASSERT_EQ(s.getInt("k" + std::to_string(i)), g) << "key " << i;
    EXPECT_EQ(s.getFloat("gen_f"), static_cast<float>(g));
    EXPECT_EQ(s.getString("gen_s"), "g" + std::to_string(g));
  }
  EXPECT_TRUE(logs.empty());
}

// --- files that are not a store ------------------------------------------------

TEST_F(StoreTest, UnreadableFileIsMovedAsideUntouched) {
  auto foreignDb = [](const fs::path& p) {
    RawDb raw(p);
    raw.exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1)");
  };
  auto otherColumns = [](const fs::path& p) {
    RawDb raw(p);
    // The table has the right name but lacks the kind column that the store's prefs table has, so
    // a check of the table name alone would not be enough.
    raw.exec(
        "PRAGMA application_id=1114993479; PRAGMA user_version=1;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, value)");
  };
  auto damagedStore = [](const fs::path& p) {
    {
      // 400 values of 200 bytes make about 80000 bytes, well past the 24576 needed below. The
      // inner scope closes the store, so its content is in the main file before the bytes are
      // read.
      Store s(p);
      for (int i = 0; i < 400; ++i) s.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = readBytes(p);
    ASSERT_GT(bytes.size(), 6 * 4096u);
    // Changes every seventh byte from offset 8192 up to 24576. The first 8192 bytes stay intact,
    // so the file still begins like a proper store and the damage has to be found further in.
    for (size_t i = 2 * 4096; i < 6 * 4096; i += 7) bytes[i] = static_cast<char>(0xA5);
    writeBytes(p, bytes);
  };
  std::string garbage;
  // A fixed formula keeps the bytes the same in each run. As 131 is odd, the low byte passes
  // through all 256 values in every 256 steps.
  for (int i = 0; i < 16384; ++i) garbage += static_cast<char>((i * 131 + 7) & 0xff);
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
  } cases[] = {
      {"garbage bytes", [&](const fs::path& p) { writeBytes(p, garbage); }},
      {"a text file", [](const fs::path& p) { writeBytes(p, "name=Player\n"); }},
      {"shorter than a header", [](const fs::path& p) { writeBytes(p, "SQLite"); }},
      {"header then garbage",
       [](const fs::path& p) {
         // The explicit length keeps the closing NUL of the SQLite signature. 16 + 4080 bytes make
         // 4096 in total.
         writeBytes(p, std::string("SQLite format 3\0", 16) + std::string(4080, '\xab'));
       }},
      {"another application's database", foreignDb},
      {"store table with other columns", otherColumns},
      {"damaged store", damagedStore},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    // The distance from the array's start is the case's index, which gives each case a folder of
    // its own. This works because c is a reference into the array.
    const fs::path sub = dir / std::to_string(&c - cases);
    fs::create_directory(sub);
    const fs::path f = sub / "store.db";
    c.make(f);
    const std::string original = readBytes(f);
    {
      Store s(f, logger());
      // For the damaged store this checks that its old keys are not carried over into the
      // replacement; the other inputs had no such key.
      EXPECT_FALSE(s.hasKey("key1"));
      s.setInt("after", 1);
      ASSERT_TRUE(s.commit());
    }
    auto aside = filesStartingWith(sub, "store.db.unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' bytes.
    EXPECT_TRUE(readBytes(aside[0]) == original) << "the moved file differs";
    EXPECT_TRUE(logged(aside[0].string())) << "the log does not say where it went";

    logs.clear();
    // The replacement must be accepted as an ordinary store: its value is there and opening it
    // logs nothing.
    Store again(f, logger());
    EXPECT_EQ(again.getInt("after"), 1);
    EXPECT_TRUE(logs.empty());
  }
}

TEST_F(StoreTest, CompanionFilesTravelWithTheMovedFile) {
  const std::string mainBytes = "not a database, first";
  const std::string walBytes(5000, '\x11');
  writeBytes(file, mainBytes);
  writeBytes(dir / "store.db-wal", walBytes);
  writeBytes(dir / "store.db-shm", std::string(32768, '\x22'));
  {
    Store s(file, logger());
    s.setInt("x", 1);
  }

  auto first = filesStartingWith(dir, "store.db.unreadable-");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(readBytes(first[0]), mainBytes);
  EXPECT_EQ(readBytes(fs::path(first[0].string() + "-wal")), walBytes);

  // The same again within the same second gets a name of its own.
  writeBytes(file, "not a database, second");
  {
    Store s(file, logger());
    // The x committed by the first store was in the file just overwritten, so it must not reappear
    // in the new one.
    EXPECT_FALSE(s.hasKey("x"));
  }
  auto both = filesStartingWith(dir, "store.db.unreadable-");
  ASSERT_EQ(both.size(), 2u);
  // Checked again after the second move, to show that it did not overwrite what the first one had
  // put aside.
  EXPECT_EQ(readBytes(first[0]), mainBytes);
  EXPECT_EQ(readBytes(fs::path(first[0].string() + "-wal")), walBytes);

  // A log left without its database is moved aside too, not replayed.
  fs::remove(file);
  fs::remove(dir / "store.db-wal");
  writeBytes(dir / "store.db-wal", walBytes);
  {
    Store s(file, logger());
    s.setInt("y", 2);
  }
  auto orphan = filesStartingWith(dir, "store.db-wal.orphaned-");
  ASSERT_EQ(orphan.size(), 1u);
  EXPECT_EQ(readBytes(orphan[0]), walBytes);
  Store s(file);
  // The value written beside the orphaned log is readable, so the new database was not affected by
  // it.
  EXPECT_EQ(s.getInt("y"), 2);
}

// --- failed commits ----------------------------------------------------------

TEST_F(StoreTest, FailedCommitKeepsValuesAndRetries) {
  {
    Store s(file);
    s.setInt("coins", 10);
  }
  // Opened before the lock is taken, so the old value 10 has already been read and only the writes
  // fail.
  Store s(file, logger());
  {
    RawDb other(file);
    other.exec("BEGIN EXCLUSIVE");  // another writer holds the file
    s.setInt("coins", 510);
    EXPECT_FALSE(s.commit());
    EXPECT_FALSE(logs.empty());
    EXPECT_TRUE(s.dirty());
    EXPECT_EQ(s.health(), Store::Health::Unwritable);
    EXPECT_FALSE(s.healthMessage().empty());
    EXPECT_EQ(s.getInt("coins"), 510);
    s.setString("name", "Ann");
    EXPECT_FALSE(s.commit());
    {
      // In write-ahead mode an open write transaction does not shut out readers, so another Store
      // can look at the file while the lock is held.
      Store reader(file);
      EXPECT_EQ(reader.getInt("coins"), 10) << "nothing of the failed commits reached the file";
    }
    other.exec("ROLLBACK");
  }
  // One successful commit has to carry both pending changes, the 510 from the first failed attempt
  // and the name set between the attempts.
  EXPECT_TRUE(s.commit());
  EXPECT_FALSE(s.dirty());
  EXPECT_EQ(s.health(), Store::Health::Ok);
  EXPECT_TRUE(s.healthMessage().empty());
  Store reopened(file);
  EXPECT_EQ(reopened.getInt("coins"), 510);
  EXPECT_EQ(reopened.getString("name"), "Ann");
}

TEST_F(StoreTest, FileLockedAtOpenIsReadAtALaterCommit) {
  {
    Store s(file);
    s.setInt("TotalCash", 900);
    s.setInt("Vehicle1", 1);
  }
  // Another connection keeps the file locked even against readers.
  auto other = std::make_unique<RawDb>(file);
  // With this locking mode the lock outlasts the COMMIT and is given up when the connection
  // closes, which is why the reset further down is what frees the file.
  other->exec(
      "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE;"
      "UPDATE prefs SET kind = kind WHERE key = 'TotalCash'; COMMIT");
  Store s(file, logger());
  EXPECT_FALSE(logs.empty());
  // The other connection's write changed nothing, so no write-ahead log
  // holds part of the file: it is read as it stands, for showing only.
  EXPECT_EQ(s.getInt("TotalCash"), 900);
  EXPECT_EQ(s.health(), Store::Health::Unwritable) << s.healthMessage();
  s.setInt("Vehicle2", 1);
  EXPECT_FALSE(s.commit());
  EXPECT_TRUE(s.dirty());

  other.reset();
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(s.getInt("TotalCash"), 900) << "the file's keys are read once it opens";
  EXPECT_EQ(s.getInt("Vehicle2"), 1);
  Store reopened(file);
  EXPECT_EQ(reopened.getInt("TotalCash"), 900);
  EXPECT_EQ(reopened.getInt("Vehicle1"), 1);
  EXPECT_EQ(reopened.getInt("Vehicle2"), 1);
  // The trailing dot leaves out store.db itself and its dash-named companions, so what could match
  // is a file that was moved aside.
  EXPECT_TRUE(filesStartingWith(dir, "store.db.").empty()) << "a locked file is not unreadable";
}

// --- a store that cannot be written at start ----------------------------------

// The saved progress every case below starts from, and what it must hold
// once a level completed while the store could not be written is saved.
void saveProgress(const fs::path& f) {
  Store s(f);
  s.setInt("TotalCash", 4321);
  s.setInt("TotalCash_Diomnd", 250);
  s.setInt("UnlockLevel0", 1);
  s.setString("PlayerName", "Ann");
  s.setInt("MusicOn", 1);
}

void completeLevel(Store& s) {
  game::recordCompletion(s, game::keys::kMode1, 1);  // +500 coins, +100 of each gem, level 1 open
}

void expectProgressWithTheLevel(const Store& s, const std::string& where) {
  SCOPED_TRACE(where);
  const struct {
    const char* key;
    int32_t value;
  } ints[] = {
      {"TotalCash", 4821},       {"TotalCash_Diomnd", 350}, {"TotalCash_Purple", 100}, {"UnlockLevel0", 1},
      {"UnlockLevel1", 1},       {"Level1", 1},             {"MusicOn", 1},
  };
  for (auto& i : ints) EXPECT_EQ(s.getInt(i.key, -1), i.value) << i.key;
}

// A child process keeps the file locked, as another program would, while
// the game starts and completes a level; then it lets go.
TEST_F(StoreTest, LockedAtStartThenLevelCompletedAddsOntoTheSavedProgress) {
  saveProgress(file);
  Child holder = startWriter(file, "hold");
  ASSERT_GT(holder.pid, 0);
  // Waits until the helper reports that it has the lock. Without this the store could open the
  // file first, and the test would depend on timing.
  ASSERT_EQ(readLine(holder.out), "held");

  auto running = std::make_unique<Store>(file, logger());
  Store& s = *running;
  // Unlike the lock in the earlier test, this one leaves nothing to show, so the state is NotRead
  // and not Unwritable.
  EXPECT_EQ(s.health(), Store::Health::NotRead) << s.healthMessage();
  EXPECT_NE(s.healthMessage().find("cannot be read"), std::string::npos) << s.healthMessage();
  EXPECT_FALSE(s.hasKey("TotalCash")) << "the locked file cannot be read";
  EXPECT_FALSE(logs.empty());
  completeLevel(s);
  s.setString("PlayerName", "Bob");  // a setting: this run's value is the newer one
  s.setInt("Laps", 10);              // written, then added to: builds on this run's value
  s.addInt("Laps", 5);
  s.addInt("Retries", 3);
  s.setInt("Retries", 1);  // added to, then written: the written value
  EXPECT_FALSE(s.commit());
  EXPECT_EQ(s.getInt("TotalCash"), 500) << "only this run's coins show while the file is locked";

  // Closing its input is the signal for the helper to finish. The wait below then makes sure that
  // its lock is gone before the commit is tried again.
  close(holder.in);
  close(holder.out);
  ASSERT_EQ(waitSignal(holder.pid), 0);
  EXPECT_TRUE(s.commit());
  EXPECT_EQ(s.health(), Store::Health::Ok);
  EXPECT_TRUE(s.healthMessage().empty());
  EXPECT_TRUE(logged("applied onto what it holds"));
  auto expectAll = [](const Store& st, const char* where) {
    expectProgressWithTheLevel(st, where);
    EXPECT_EQ(st.getString("PlayerName"), "Bob") << where;
    EXPECT_EQ(st.getInt("Laps"), 15) << where;
    EXPECT_EQ(st.getInt("Retries"), 1) << where;
    EXPECT_EQ(st.getInt("Holder"), 1) << where << ": the other program's write is kept too";
  };
  expectAll(s, "running");
  // The running store is closed first, so the last check sees what is in the file and not what
  // that store holds in memory.
  running.reset();
  expectAll(Store(file), "reopened");
}

// Root may write anywhere; for the scope, this thread gives that up, so that
// file permissions bind as they do for a player. Nothing to do for others.
class WithoutOverridingPermissions {
 public:
  WithoutOverridingPermissions() {
    if (syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    // Clears the effective bit only. The capability stays in the permitted set, which is what
    // allows the destructor to raise it again.
    reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
    dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~WithoutOverridingPermissions() {
    if (dropped_) syscall(SYS_capset, &header_, saved_);
  }
  // Without root there is nothing to give up, so a failed drop matters only when the effective
  // user is root.
  bool ok() const { return dropped_ || geteuid() != 0; }

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool dropped_ = false;
};

TEST_F(StoreTest, ReadOnlyStoreShowsTheProgressAndSaysItCannotBeSaved) {
  const struct {
    const char* name;
    bool folder, file;  // made read-only
  } cases[] = {{"read-only folder", true, false}, {"read-only file", false, true}, {"both", true, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    logs.clear();
    const fs::path sub = dir / std::to_string(&c - cases);
    fs::create_directory(sub);
    const fs::path f = sub / "store.db";
    saveProgress(f);
    const std::string bytes = readBytes(f);
    auto writable = [&](bool yes) {
      using fs::perms;
      if (c.file) fs::permissions(f, yes ? perms::owner_read | perms::owner_write : perms::owner_read);
      // Without write permission on the folder no companion file can be created in it. The execute
      // bit stays so that the file inside can still be reached.
      if (c.folder) fs::permissions(sub, yes ? perms::owner_all : perms::owner_read | perms::owner_exec);
    };
    writable(false);
    {
      // Declared before the store, so it is destroyed after it: the store's destructor also runs
      // under the reduced rights.
      WithoutOverridingPermissions player;
      ASSERT_TRUE(player.ok());
      Store s(f, logger());
      EXPECT_EQ(s.health(), Store::Health::ReadOnly) << s.healthMessage();
      EXPECT_NE(s.healthMessage().find("cannot be saved"), std::string::npos) << s.healthMessage();
      EXPECT_EQ(s.getInt("TotalCash"), 4321) << "the saved progress shows";
      EXPECT_EQ(s.getString("PlayerName"), "Ann");
      completeLevel(s);
      EXPECT_FALSE(s.commit());
      EXPECT_EQ(readBytes(f), bytes) << "the file is left alone";

      // Once the file can be written again, the run's level is added on.
      writable(true);
      EXPECT_TRUE(s.commit());
      EXPECT_EQ(s.health(), Store::Health::Ok);
    }
    Store again(f);
    expectProgressWithTheLevel(again, "reopened");
  }
}

// A small tmpfs filled up is a full disk; mounting one needs root.
TEST_F(StoreTest, DiskFullAtStartThenLevelCompletedAddsOntoTheSavedProgress) {
  if (geteuid() != 0)
    GTEST_SKIP() << "a full disk is a small tmpfs filled up, and mounting one needs root: run the tests as root "
                    "to cover a store on a full disk";
  const fs::path disk = dir / "disk";
  fs::create_directory(disk);
  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k"), 0)
      << "cannot mount a tmpfs at " << disk << ": " << std::strerror(errno);
  struct Unmount {
    fs::path at;
    // Runs on early returns too, and after the stores in the inner scopes are closed. The mount
    // has to be gone before TearDown removes the directory, and MNT_DETACH detaches it even if
    // something still uses it.
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{disk};
  const fs::path f = disk / "store.db";
  saveProgress(f);
  const fs::path filler = disk / "filler";
  {
    std::ofstream out(filler, std::ios::binary);
    // Blocks are written and flushed one at a time until the file system refuses one. The failed
    // flush puts the stream into an error state, so the next write ends the loop.
    const std::string block(4096, 'x');
    while (out.write(block.data(), block.size())) out.flush();
  }
  {
    Store s(f, logger());
    EXPECT_EQ(s.health(), Store::Health::Unwritable) << s.healthMessage();
    EXPECT_NE(s.healthMessage().find("disk is full"), std::string::npos) << s.healthMessage();
    EXPECT_EQ(s.getInt("TotalCash"), 4321) << "the saved progress shows";
    completeLevel(s);
    EXPECT_FALSE(s.commit());
    EXPECT_EQ(s.getInt("TotalCash"), 4821);

    // Deleting the filler frees the space while the store stays open, so the same object has to
    // recover at its next commit.
    fs::remove(filler);
    EXPECT_TRUE(s.commit());
    EXPECT_EQ(s.health(), Store::Health::Ok);
    expectProgressWithTheLevel(s, "running");
  }
  Store again(f);
  expectProgressWithTheLevel(again, "reopened");
}

TEST_F(StoreTest, EmptyFileIsUsedAsNewAndTheLogSaysSo) {
  // A file of zero bytes is treated as a new store and not moved aside as unreadable, but the log
  // has to mention it once.
  writeBytes(file, "");
  {
    Store s(file, logger());
    EXPECT_EQ(s.health(), Store::Health::Ok);
    s.setInt("TotalCash", 500);
  }
  EXPECT_TRUE(logged(file.string() + " was an empty file")) << (logs.empty() ? "nothing logged" : logs[0]);
  logs.clear();
  Store again(file, logger());
  EXPECT_EQ(again.getInt("TotalCash"), 500);
  EXPECT_TRUE(logs.empty());
}

// Where no lock can be had (here the lock file's name is taken by a
// folder), the store still saves, and says what it cannot notice.
TEST_F(StoreTest, WithoutALockTheStoreStillSaves) {
  fs::create_directory(dir / "store.db-lock");
  {
    Store s(file, logger());
    EXPECT_EQ(s.health(), Store::Health::Ok);
    s.setInt("TotalCash", 500);
    EXPECT_TRUE(s.commit());
  }
  EXPECT_TRUE(logged("a second running game would not be noticed"));
  Store again(file, logger());
  EXPECT_EQ(again.getInt("TotalCash"), 500);
}

TEST_F(StoreTest, OnCommittedRunsAfterEachCommitThatWrote) {
  Store s(file);
  int calls = 0;
  s.onCommitted([&] { ++calls; });
  s.setInt("a", 1);
  EXPECT_TRUE(s.commit());
  // With nothing pending the commit still reports success but must not run the callback, so the
  // count stays at 1.
  EXPECT_TRUE(s.commit());  // nothing to write
  EXPECT_EQ(calls, 1);
}

// --- where the store lives -----------------------------------------------------

class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so the caller's string must outlive the object; the callers
  // here pass literals.
  explicit ScopedEnv(const char* name) : name_(name) {
    // The value is copied because a later setenv may invalidate the pointer. An unset variable
    // leaves old_ empty, and the destructor then unsets it again instead of setting it to an empty
    // text.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(StoreTest, PathsFollowTheDataFolderAndFoldersAreCreated) {
  ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
  setenv("HOME", "/home/driver", 1);
  setenv("XDG_DATA_HOME", "/data/xdg", 1);
  EXPECT_EQ(Store::defaultPath("busgame"), fs::path("/data/xdg/busgame/store.db"));
  // The folder is the game's, as the game names it.
  EXPECT_EQ(Store::defaultPath("roadgame"), fs::path("/data/xdg/roadgame/store.db"));
  // An empty or relative XDG_DATA_HOME is ignored, and the path falls back to .local/share below
  // HOME, just as when the variable is unset.
  for (const char* unusable : {"", "relative/dir"}) {
    setenv("XDG_DATA_HOME", unusable, 1);
    EXPECT_EQ(Store::defaultPath("busgame"), fs::path("/home/driver/.local/share/busgame/store.db")) << unusable;
  }
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Store::defaultPath("busgame"), fs::path("/home/driver/.local/share/busgame/store.db"));

  // Neither a nor a/b exists yet, so the store has to create both levels before it can open its
  // file.
  const fs::path nested = dir / "a" / "b" / "store.db";
  {
    Store s(nested, logger());
    s.setInt("k", 1);
    EXPECT_TRUE(s.commit());
    EXPECT_EQ(s.path(), nested);
  }
  EXPECT_TRUE(fs::is_regular_file(nested));
  EXPECT_TRUE(logs.empty());
}

}  // namespace
