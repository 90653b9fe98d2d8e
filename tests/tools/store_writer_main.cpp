// A child process for the store's crash tests: it writes groups of keys and
// dies by SIGKILL, as a game killed by the system would.
//
//   store_writer <file> once   commit group A ("a0".."a99" = i, "a_name"),
//                              then write group B ("b0".."b99" and a0..a49 = -1)
//                              and kill itself before committing it.
//   store_writer <file> loop   generation g = 1, 2, ...: set "k0".."k199" = g,
//                              "gen_f" = g and "gen_s" = "g<g>", commit, print
//                              g on stdout; runs until it is killed.
//   store_writer <file> hold   another program that keeps the store locked:
//                              plain SQLite in exclusive locking mode writes
//                              "Holder" = 1, so that no one else can read the
//                              file; prints "held" and lets go when its
//                              standard input closes.
#include <sqlite3.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "engine/store/Store.h"

namespace {

void say(const std::string& line) {
  std::string s = line + "\n";
  if (::write(STDOUT_FILENO, s.data(), s.size()) < 0) std::_Exit(3);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: store_writer <file> once|loop|hold\n");
    return 64;
  }
  const std::string mode = argv[2];
  if (mode == "hold") {
    sqlite3* db = nullptr;
    char* err = nullptr;
    if (sqlite3_open(argv[1], &db) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA locking_mode=EXCLUSIVE; BEGIN IMMEDIATE;"
                     "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES('Holder', 0, 1); COMMIT",
                     nullptr, nullptr, &err) != SQLITE_OK) {
      std::fprintf(stderr, "store_writer: %s\n", err ? err : sqlite3_errmsg(db));
      return 2;
    }
    say("held");
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) {
    }
    sqlite3_close(db);
    return 0;
  }
  engine::Store store(argv[1], [](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); });

  if (mode == "once") {
    for (int i = 0; i < 100; ++i) store.setInt("a" + std::to_string(i), i);
    store.setString("a_name", "group A");
    if (!store.commit()) return 2;
    for (int i = 0; i < 100; ++i) store.setInt("b" + std::to_string(i), i);
    for (int i = 0; i < 50; ++i) store.setInt("a" + std::to_string(i), -1);
    std::raise(SIGKILL);
    return 4;  // not reached
  }
  if (mode == "loop") {
    for (int g = 1;; ++g) {
      for (int i = 0; i < 200; ++i) store.setInt("k" + std::to_string(i), g);
      store.setFloat("gen_f", static_cast<float>(g));
      store.setString("gen_s", "g" + std::to_string(g));
      if (!store.commit()) return 2;
      say(std::to_string(g));
    }
  }
  return 64;
}
