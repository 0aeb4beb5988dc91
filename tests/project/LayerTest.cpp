// The layers of the source tree, read from the include lines themselves: the engine stands alone,
// only the game and its shells include game/ headers, and no two folders include each other,
// directly or round a longer loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = KESTRO_SOURCE_ROOT;

// The folders whose sources build the game, its tools and its shells.
const std::vector<std::string> kSourceFolders = {
    "engine", "backends", "data", "interfaces", "player", "audio", "scenery", "physics", "world", "vehicle",
    "ghost",  "opponent", "hud",  "menus",      "game",   "run",   "app",     "tools",   "board", "fuzz"};
// Folders that may include game/ headers: the game itself and what runs or checks it.
const std::set<std::string> kGameIncluders = {"game", "run", "app", "bench", "tests"};

// Files below the game that still reach the game manager directly. Each is a debt: the list may
// only shrink, and a file that no longer includes game/ must leave it.
const std::set<std::string> kKnownGameIncluders = {};
// Folder pairs that still include each other, by the same rule.
const std::set<std::pair<std::string, std::string>> kKnownLoops = {};

// Window, drawing and sound: only the backends include these.
const std::vector<std::string> kPlatformPrefixes = {"SDL", "GL/", "GLES", "EGL/", "AL/"};
// Libraries of the game and of the asset tools, which the engine never names either.
const std::vector<std::string> kGameLibraryPrefixes = {"chipmunk/", "zlib.h", "sndfile", "ft2build", "freetype"};

struct Include {
  std::string file;  // relative to the root
  std::string target;
  bool quoted;
};

bool isSource(const fs::path& p) {
  const std::string ext = p.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".c" || ext == ".mm" || ext == ".hpp";
}

std::string topFolder(const std::string& relative) { return relative.substr(0, relative.find('/')); }

std::vector<Include> includesUnder(const std::vector<std::string>& folders) {
  static const std::regex line(R"(^\s*#\s*include\s*([<"])([^">]+)[">])");
  std::vector<Include> found;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(kRoot / folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string relative = fs::relative(entry.path(), kRoot).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      std::smatch m;
      while (std::getline(in, text))
        if (std::regex_search(text, m, line)) found.push_back({relative, m[2].str(), m[1].str() == "\""});
    }
  }
  return found;
}

bool startsWithAny(const std::string& s, const std::vector<std::string>& prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& p) { return s.rfind(p, 0) == 0; });
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += "  " + l + "\n";
  return out;
}

// Depth-first search; a node met again while still on the path closes a loop.
std::vector<std::string> loopsIn(std::map<std::string, std::set<std::string>>& edges,
                                 const std::vector<std::string>& nodes) {
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path, loops;
  const auto visit = [&](const auto& self, const std::string& node) -> void {
    state[node] = 1;
    path.push_back(node);
    for (const std::string& next : edges[node]) {
      if (state[next] == 1) {
        std::string loop;
        for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) loop += *it + " -> ";
        loops.push_back(loop + next);
      } else if (state[next] == 0) {
        self(self, next);
      }
    }
    path.pop_back();
    state[node] = 2;
  };
  for (const std::string& node : nodes)
    if (state[node] == 0) visit(visit, node);
  return loops;
}

TEST(LayerTest, TheTreeIsWhereTheTestLooks) {
  ASSERT_TRUE(fs::exists(kRoot / "engine" / "scene" / "Node.h")) << kRoot;
  EXPECT_GT(includesUnder({"engine"}).size(), 100u);
}

TEST(LayerTest, OnlyTheGameAndItsShellsIncludeGameHeaders) {
  std::vector<std::string> offenders;
  std::set<std::string> stillIncluding;
  std::vector<std::string> everything = kSourceFolders;
  everything.push_back("bench");
  everything.push_back("tests");
  for (const Include& inc : includesUnder(everything)) {
    if (!inc.quoted || inc.target.rfind("game/", 0) != 0 || kGameIncluders.count(topFolder(inc.file))) continue;
    if (kKnownGameIncluders.count(inc.file)) {
      stillIncluding.insert(inc.file);
      continue;
    }
    offenders.push_back(inc.file + " includes " + inc.target);
  }
  EXPECT_TRUE(offenders.empty()) << "below the game, reach it through the interfaces handed in:\n" << joined(offenders);
  for (const std::string& known : kKnownGameIncluders)
    EXPECT_TRUE(stillIncluding.count(known)) << known << " no longer includes game/: take it off the known list";
}

TEST(LayerTest, TheEngineIncludesOnlyItselfAndTheSystem) {
  std::vector<std::string> offenders;
  for (const Include& inc : includesUnder({"engine"})) {
    const bool bad =
        inc.quoted ? inc.target.rfind("engine/", 0) != 0
                   : startsWithAny(inc.target, kPlatformPrefixes) || startsWithAny(inc.target, kGameLibraryPrefixes);
    if (bad) offenders.push_back(inc.file + " includes " + inc.target);
  }
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
}

TEST(LayerTest, OnlyTheBackendsIncludeThePlatform) {
  std::vector<std::string> offenders;
  for (const Include& inc : includesUnder(kSourceFolders))
    if (!inc.quoted && topFolder(inc.file) != "backends" && startsWithAny(inc.target, kPlatformPrefixes))
      offenders.push_back(inc.file + " includes " + inc.target);
  EXPECT_TRUE(offenders.empty()) << joined(offenders);
}

TEST(LayerTest, NoFoldersIncludeEachOtherRoundALoop) {
  std::map<std::string, std::set<std::string>> edges;
  const std::set<std::string> folders(kSourceFolders.begin(), kSourceFolders.end());
  for (const Include& inc : includesUnder(kSourceFolders)) {
    const std::string from = topFolder(inc.file), to = topFolder(inc.target);
    if (!inc.quoted || from == to || !folders.count(to)) continue;
    if (kKnownLoops.count({from, to}) || kKnownLoops.count({to, from})) continue;
    edges[from].insert(to);
  }
  const std::vector<std::string> loops = loopsIn(edges, kSourceFolders);
  EXPECT_TRUE(loops.empty()) << joined(loops);
}

// Within data/, a unit (a header and its source) that uses another includes its header, so the
// units' include graph is their call graph: reading the player's file once went store -> maker ->
// parser -> store, a ring no folder edge shows.
TEST(LayerTest, NoUnitsOfTheDataLayerCallEachOtherRoundALoop) {
  std::map<std::string, std::set<std::string>> edges;
  std::vector<std::string> units;
  const auto unitOf = [](const std::string& file) { return file.substr(0, file.rfind('.')); };
  for (const Include& inc : includesUnder({"data"})) {
    const std::string from = unitOf(inc.file), to = unitOf(inc.target);
    units.push_back(from);
    if (inc.quoted && topFolder(inc.target) == "data" && from != to) edges[from].insert(to);
  }
  ASSERT_FALSE(units.empty());
  const std::vector<std::string> loops = loopsIn(edges, units);
  EXPECT_TRUE(loops.empty()) << joined(loops);
}

}  // namespace
