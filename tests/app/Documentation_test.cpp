// What the README and docs/console.md say against what the game has: every
// option of the command line in --help and in the README's options table,
// every console command in docs/console.md's table of commands with its
// usage, and nothing documented there that the game does not have. A
// command or an option added without its documentation fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/Console.h"
#include "app/Options.h"

namespace fs = std::filesystem;

namespace {

const fs::path kSource = fs::path(BUSGAME_TEST_DIR).parent_path();

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << p;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The lines from `heading` to the next heading of the same or a higher level.
std::vector<std::string> section(const std::string& text, const std::string& heading) {
  const size_t level = heading.find(' ');
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& l : linesOf(text)) {
    if (in && l.rfind("#", 0) == 0 && l.find(' ') <= level && l.find_first_not_of('#') == l.find(' ')) break;
    if (l == heading) in = true;
    else if (in) out.push_back(l);
  }
  EXPECT_FALSE(out.empty()) << "no section " << heading;
  return out;
}

// The first cell of each row of the section's first table (the header row
// and the line under it left out).
std::vector<std::string> firstColumn(const std::vector<std::string>& lines) {
  std::vector<std::string> cells;
  size_t row = 0;
  for (const std::string& l : lines) {
    if (l.rfind("|", 0) != 0) {
      if (row > 0) break;
      continue;
    }
    if (row++ < 2) continue;
    // A cell ends at a '|' that is not written "\|".
    std::string cell;
    for (size_t i = 1; i < l.size() && l[i] != '|'; ++i) {
      if (l[i] == '\\' && i + 1 < l.size() && l[i + 1] == '|') ++i;
      cell += l[i];
    }
    cells.push_back(cell);
  }
  EXPECT_FALSE(cells.empty()) << "no table";
  return cells;
}

// The `code` spans of a cell.
std::vector<std::string> codeSpans(const std::string& cell) {
  std::vector<std::string> spans;
  for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
    size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    spans.push_back(cell.substr(open + 1, close - open - 1));
    open = close + 1;
  }
  return spans;
}

// "--fps N" -> {"--fps", "N"}.
std::pair<std::string, std::string> nameAndValue(const std::string& written) {
  size_t space = written.find(' ');
  if (space == std::string::npos) return {written, ""};
  return {written.substr(0, space), written.substr(space + 1)};
}

// Options as a document writes them in a table's first column: name -> value.
std::map<std::string, std::string> optionsIn(const std::vector<std::string>& cells) {
  std::map<std::string, std::string> out;
  for (const std::string& cell : cells)
    for (const std::string& span : codeSpans(cell)) {
      auto [name, value] = nameAndValue(span);
      EXPECT_EQ(out.count(name), 0u) << name << " is in the table twice";
      out[name] = value;
    }
  return out;
}

// The options --help lists: "  --fps N   text" -> {"--fps", "N"}.
std::map<std::string, std::string> optionsInHelp(const std::string& help) {
  std::map<std::string, std::string> out;
  for (const std::string& l : linesOf(help)) {
    if (l.rfind("  -", 0) != 0) continue;
    size_t end = l.find("  ", 2);
    out.insert(nameAndValue(l.substr(2, end == std::string::npos ? std::string::npos : end - 2)));
  }
  return out;
}

TEST(Documentation, EveryOptionIsInTheHelpAndTheReadme) {
  std::map<std::string, std::string> options;
  std::vector<std::string> env;
  for (const game::OptionHelp& o : game::optionHelp()) {
    if (!o.name.empty()) options[std::string(o.name)] = std::string(o.value);
    if (!o.env.empty()) env.emplace_back(o.env);
  }
  ASSERT_FALSE(options.empty());

  const auto readme = section(readFile(kSource / "README.md"), "## Options");
  const std::map<std::string, std::string> documents[] = {optionsInHelp(game::usage()), optionsIn(firstColumn(readme))};
  const char* where[] = {"--help", "README.md's options table"};
  for (size_t d = 0; d < std::size(documents); ++d) {
    for (const auto& [name, value] : options) {
      auto it = documents[d].find(name);
      if (it == documents[d].end()) ADD_FAILURE() << name << " is not in " << where[d];
      else EXPECT_EQ(it->second, value) << name << "'s value in " << where[d];
    }
    for (const auto& [name, value] : documents[d])
      EXPECT_EQ(options.count(name), 1u) << where[d] << " has " << name << ", which the game does not take";
  }

  // The environment settings are named beside the table.
  std::string text;
  for (const std::string& l : readme) text += l + "\n";
  for (const std::string& e : env)
    EXPECT_NE(text.find("`" + e + "="), std::string::npos) << e << " is not in README.md's options";

  // The console's own page names the options it takes as the game does.
  const auto console = optionsIn(firstColumn(section(readFile(kSource / "docs" / "console.md"), "# The automation console")));
  for (const auto& [name, value] : console) {
    auto it = options.find(name);
    if (it == options.end()) ADD_FAILURE() << "docs/console.md has " << name << ", which the game does not take";
    else EXPECT_EQ(value, it->second) << name << "'s value in docs/console.md";
  }
}

TEST(Documentation, EveryConsoleCommandIsInTheConsolesTableOfCommands) {
  const auto cells = firstColumn(section(readFile(kSource / "docs" / "console.md"), "## Commands"));
  std::set<std::string> documented;  // as written: "touch REF VOLUME"
  for (const std::string& cell : cells)
    for (const std::string& span : codeSpans(cell)) documented.insert(span);

  std::set<std::string> names;
  for (const game::Console::CommandHelp& c : game::Console::commandHelp()) {
    names.emplace(c.name);
    EXPECT_EQ(documented.count(std::string(c.usage)), 1u) << "`" << c.usage << "` is not in docs/console.md's commands";
  }
  ASSERT_FALSE(names.empty());
  for (const std::string& d : documented)
    EXPECT_EQ(names.count(nameAndValue(d).first), 1u) << "docs/console.md has `" << d << "`, which is no command";
}

}  // namespace
