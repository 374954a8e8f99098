/*
 * Scans a source tree and checks its include lines and CMake lines against layering rules. Qt may
 * appear only under app/ and platform/. The listed third-party libraries may appear only under
 * platform/, plus any extra folders named for a library. platform/ must not reach folders above
 * it, and platform/<name> components must not depend on each other in a cycle. ReadSourceTree runs
 * first and collects References, each holding a file relative to the root, a line number and an
 * include target or a comment-stripped build line. Each check then reads that SourceTree and
 * returns one file:line message per breach.
 */
#include "layering_rules.h"

#include <algorithm>
#include <deque>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace vantrel::layering {
namespace fs = std::filesystem;
namespace {

// Folders that drive the code from outside, and the build's own files.
const std::set<std::string> kExempt = {"", "tests", "bench", "fuzz", "cmake", "scripts", "docs"};
// Top folders that platform/ may neither include from nor name a target of.
const std::set<std::string> kAbovePlatform = {"app", "graphics", "script", "encoder", "cli"};

// Only files with these extensions contribute include lines; .inc lists count as sources.
bool IsSource(const fs::path& path) {
  static const std::set<std::string> kExtensions = {".h", ".hpp", ".hh", ".c", ".cc", ".cpp", ".cxx", ".inc"};
  return kExtensions.contains(path.extension().string());
}

// Only CMakeLists.txt and *.cmake files contribute build lines.
bool IsBuildFile(const fs::path& path) {
  return path.filename() == "CMakeLists.txt" || path.extension() == ".cmake";
}

// A file at the root has no slash and gives "", which kExempt lists, so root files are never
// checked.
std::string TopFolder(const std::string& file) {
  const std::size_t slash = file.find('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// "platform/<name>" for anything below a platform component, else the top folder.
std::string Component(const std::string& file) {
  // "platform/" is nine characters, so the search starts just after it. For example,
  // "platform/gdiplus/a.h" gives "platform/gdiplus", while "platform/CMakeLists.txt" has no
  // further slash and gives "platform".
  if (file.rfind("platform/", 0) == 0) {
    const std::size_t slash = file.find('/', 9);
    if (slash != std::string::npos) return file.substr(0, slash);
    return "platform";
  }
  return TopFolder(file);
}

std::string Where(const Reference& reference) {
  return reference.file + ":" + std::to_string(reference.line);
}

// The CMake text of a line without its comment ('#' outside quotes).
std::string WithoutComment(const std::string& line) {
  // A quote preceded by a backslash does not toggle the quoted state. For example, message("a#b")
  // # note keeps message("a#b").
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) quoted = !quoted;
    if (line[i] == '#' && !quoted) return line.substr(0, i);
  }
  return line;
}

// header is matched against an include's target and buildLine against CMake lines. alsoAllowedIn
// lists top folders that may use the library besides platform/ and the exempt folders.
struct Library {
  std::string name;
  std::regex header;
  std::regex buildLine;
  std::set<std::string> alsoAllowedIn;
};

const std::vector<Library>& Libraries() {
  using std::regex;
  static const auto icase = regex::ECMAScript | regex::icase;
  // Header patterns are anchored and must match the include's whole target. Build patterns search
  // anywhere in the line, and the icase ones also match variables such as PCRE2_LIBRARIES.
  static const std::vector<Library> kLibraries = {
      {"PCRE2", regex(R"(^pcre2(posix)?\.h$)"), regex("pcre2", icase), {}},
      {"libpng", regex(R"(^png(conf)?\.h$)"), regex(R"(\bPNG::|find_package\s*\(\s*PNG\b|\blibpng)"), {}},
      {"libjpeg", regex(R"(^(jpeglib|jerror|jconfig|jmorecfg|turbojpeg)\.h$)"),
       regex(R"(\bJPEG::|find_package\s*\(\s*JPEG\b|\blib(turbo)?jpeg)"), {}},
      {"giflib", regex(R"(^gif_lib\.h$)"), regex(R"(\bGIF::|find_package\s*\(\s*GIF\b)"), {}},
      {"libtiff", regex(R"(^tiff(io|conf)?\.h(xx)?$)"), regex(R"(\bTIFF::|find_package\s*\(\s*TIFF\b|\blibtiff)"), {}},
      {"zlib", regex(R"(^zlib\.h$)"), regex(R"(\bZLIB::|find_package\s*\(\s*ZLIB\b)"), {}},
      {"exiv2", regex(R"(^exiv2/)"), regex("exiv2", icase), {}},
      {"ZXing", regex(R"(^ZXing/)"), regex(R"(\bZXing\b)", icase), {"cli"}},
  };
  return kLibraries;
}

bool IsQtHeader(const std::string& header) {
  // Matches bare class-named headers such as QString, and paths under a module folder such as
  // QtGui/QImage. "Qt.h" matches neither.
  static const std::regex kQt(R"(^Q[A-Za-z0-9]*$|^Qt[A-Za-z]+/)");
  return std::regex_search(header, kQt);
}

bool IsQtBuildLine(const std::string& line) {
  // Catches imported targets such as Qt6::Gui, find_package(Qt6 ...), and qt_ or qt6_ commands
  // followed by '('.
  static const std::regex kQt(R"(\bQt[56]?::|find_package\s*\(\s*Qt[56]?\b|\bqt[56]?_[a-z_]+\s*\()");
  return std::regex_search(line, kQt);
}

// Targets made by add_library / add_executable, and the component whose files make them.
std::map<std::string, std::string> TargetComponents(const SourceTree& tree) {
  // Only the first add_ on a line is taken. A name defined twice keeps the component of the later
  // line, and files are read in sorted order.
  static const std::regex kTarget(R"(\badd_(library|executable)\s*\(\s*([A-Za-z0-9_.+-]+))");
  std::map<std::string, std::string> targets;
  for (const Reference& line : tree.buildLines) {
    std::smatch match;
    if (std::regex_search(line.text, match, kTarget)) targets[match[2]] = Component(line.file);
  }
  return targets;
}

std::vector<std::string> Words(const std::string& line) {
  // Uses the same character class as target names, so a word counts as naming a target only if it
  // equals the whole name.
  static const std::regex kWord(R"([A-Za-z0-9_.+-]+)");
  std::vector<std::string> words;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kWord); it != std::sregex_iterator(); ++it)
    words.push_back(it->str());
  return words;
}

}  // namespace

SourceTree ReadSourceTree(const fs::path& root) {
  // The capture is the path between the delimiters, whether angle brackets or quotes.
  static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  SourceTree tree;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().filename().string();
    if (it->is_directory()) {
      // Hidden folders and build output folders are skipped whole, with no descent into them.
      if (name.starts_with('.') || name == "build" || name.starts_with("build-")) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file() && (IsSource(it->path()) || IsBuildFile(it->path()))) files.push_back(it->path());
  }
  // Sorting fixes the reading order, so breach order, first witnesses and target overwrites are
  // the same on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    // Forward slashes are required by TopFolder and Component.
    const std::string relative = fs::relative(path, root).generic_string();
    const bool build = IsBuildFile(path);
    std::ifstream in(path);
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
      if (build) {
        std::string code = WithoutComment(text);
        // Blank and comment-only lines are dropped, but the counter still advances, so Where
        // points at the real line.
        if (code.find_first_not_of(" \t\r") != std::string::npos)
          tree.buildLines.push_back({relative, number, std::move(code)});
      } else if (std::smatch match; std::regex_search(text, match, kInclude)) {
        tree.includes.push_back({relative, number, match[1]});
      }
    }
  }
  return tree;
}

std::vector<std::string> QtOutsideItsFolders(const SourceTree& tree) {
  std::vector<std::string> breaches;
  // Qt is allowed in app/, in platform/ and in exempt folders, root files included.
  auto allowed = [](const std::string& file) {
    const std::string top = TopFolder(file);
    return top == "app" || top == "platform" || kExempt.contains(top);
  };
  for (const Reference& include : tree.includes)
    if (!allowed(include.file) && IsQtHeader(include.text))
      breaches.push_back(Where(include) + ": includes Qt header <" + include.text + ">; Qt belongs in app/ or platform/");
  for (const Reference& line : tree.buildLines)
    if (!allowed(line.file) && IsQtBuildLine(line.text))
      breaches.push_back(Where(line) + ": uses Qt (" + line.text + "); Qt belongs in app/ or platform/");
  return breaches;
}

std::vector<std::string> LibrariesOutsidePlatform(const SourceTree& tree) {
  std::vector<std::string> breaches;
  for (const Library& library : Libraries()) {
    // Rebuilt for each library because alsoAllowedIn differs; for example, ZXing is also allowed
    // in cli/.
    auto allowed = [&](const std::string& file) {
      const std::string top = TopFolder(file);
      return top == "platform" || kExempt.contains(top) || library.alsoAllowedIn.contains(top);
    };
    for (const Reference& include : tree.includes)
      if (!allowed(include.file) && std::regex_search(include.text, library.header))
        breaches.push_back(Where(include) + ": includes " + library.name + " header <" + include.text +
                           ">; only platform/ may use " + library.name);
    for (const Reference& line : tree.buildLines)
      if (!allowed(line.file) && std::regex_search(line.text, library.buildLine))
        breaches.push_back(Where(line) + ": links " + library.name + " (" + line.text + "); only platform/ may use " +
                           library.name);
  }
  return breaches;
}

std::vector<std::string> PlatformReachingUp(const SourceTree& tree) {
  std::vector<std::string> breaches;
  for (const Reference& include : tree.includes)
    if (TopFolder(include.file) == "platform" && kAbovePlatform.contains(TopFolder(include.text)))
      breaches.push_back(Where(include) + ": platform/ includes \"" + include.text + "\" from " +
                         TopFolder(include.text) + "/, a layer above it");
  const std::map<std::string, std::string> targets = TargetComponents(tree);
  for (const Reference& line : tree.buildLines) {
    if (TopFolder(line.file) != "platform") continue;
    // Every word of a platform/ build line is checked, so a target of a higher folder is reported
    // wherever it appears on the line, once for each occurrence.
    for (const std::string& word : Words(line.text)) {
      const auto target = targets.find(word);
      if (target != targets.end() && kAbovePlatform.contains(target->second))
        breaches.push_back(Where(line) + ": platform/ names " + word + " from " + target->second +
                           "/, a layer above it");
    }
  }
  return breaches;
}

std::vector<std::string> PlatformCycles(const SourceTree& tree) {
  // Each dependency between two components, with the first line that shows it.
  std::map<std::string, std::map<std::string, Reference>> edges;
  auto add = [&](const std::string& from, const std::string& to, const Reference& witness) {
    // Only edges between two different platform/<name> components count. A target declared in
    // platform/CMakeLists.txt has the component "platform" and is ignored.
    if (from != to && from.starts_with("platform/") && to.starts_with("platform/")) edges[from].emplace(to, witness);
  };
  for (const Reference& include : tree.includes) {
    // A target such as "platform/x.h" names no component, so only platform/<name>/... includes are
    // kept.
    if (include.text.starts_with("platform/") && include.text.find('/', 9) != std::string::npos)
      add(Component(include.file), Component(include.text), include);
  }
  const std::map<std::string, std::string> targets = TargetComponents(tree);
  for (const Reference& line : tree.buildLines) {
    for (const std::string& word : Words(line.text)) {
      const auto target = targets.find(word);
      if (target != targets.end()) add(Component(line.file), target->second, line);
    }
  }

  std::set<std::string> nodes;
  for (const auto& [from, tos] : edges) {
    nodes.insert(from);
    for (const auto& [to, witness] : tos) nodes.insert(to);
  }
  // Breadth-first search that returns the nodes reachable through at least one edge, so start is
  // in its own set only when it lies on a cycle.
  auto reachable = [&](const std::string& start) {
    std::set<std::string> seen;
    std::deque<std::string> queue{start};
    while (!queue.empty()) {
      const std::string node = queue.front();
      queue.pop_front();
      for (const auto& [to, witness] : edges[node])
        if (seen.insert(to).second) queue.push_back(to);
    }
    return seen;
  };
  std::map<std::string, std::set<std::string>> reach;
  for (const std::string& node : nodes) reach[node] = reachable(node);

  std::vector<std::string> breaches;
  std::set<std::string> reported;
  for (const std::string& start : nodes) {
    // Nodes are visited in sorted order and each member of a reported cycle is skipped afterwards,
    // so a->b->a is reported once, starting from a.
    if (reported.contains(start) || !reach[start].contains(start)) continue;
    // The shortest way round from start, as a chain of components with their witnesses.
    std::map<std::string, std::string> previous;
    std::deque<std::string> queue{start};
    std::set<std::string> seen;
    bool closed = false;
    std::string last;
    // Stops at the first edge back to start, which the check above guarantees exists.
    // Breadth-first order makes this the shortest way round.
    while (!queue.empty() && !closed) {
      const std::string node = queue.front();
      queue.pop_front();
      for (const auto& [to, witness] : edges[node]) {
        if (to == start) {
          last = node;
          closed = true;
          break;
        }
        if (seen.insert(to).second) previous[to] = node, queue.push_back(to);
      }
    }
    std::vector<std::string> chain{start};
    // Follows previous links back from the node that closed the loop and inserts each one after
    // start. For edges a->b, b->c and c->a the chain becomes a, b, c, a.
    for (std::string node = last; node != start; node = previous[node]) chain.insert(chain.begin() + 1, node);
    chain.push_back(start);
    std::string message = "folder cycle: " + start;
    for (std::size_t i = 1; i < chain.size(); ++i) {
      // Every consecutive pair in the chain is an edge by construction, so at() finds its witness.
      const Reference& witness = edges[chain[i - 1]].at(chain[i]);
      message += " -> " + chain[i] + " (" + Where(witness) + ": " + witness.text + ")";
      // Marks every member of the cycle, start included, since the chain ends with start.
      reported.insert(chain[i]);
    }
    breaches.push_back(message);
  }
  return breaches;
}

}  // namespace vantrel::layering
