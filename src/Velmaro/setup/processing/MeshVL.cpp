// The 2dm reader, the mesh builder and the five mesh contents.
#include <fcntl.h>
#include <malloc.h>
#include <omp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

#include "Kessil/setup/parser/DataRow.h"
#include "Velmaro/setup/processing/Constants.h"
#include "Velmaro/setup/processing/MeshReader.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/Parallel.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

const double PI = 3.141592653589793;

bool isSeparator(char c) { return c == ' ' || c == '\t' || c == '"' || c == '\r' || c == '\n'; }

// Tokens of the text from begin to end: runs of blank, tab, double quote, CR and LF
// separate them.
void tokenize(const char* begin, const char* end, std::vector<std::string>& tokens) {
  tokens.clear();
  const char* p = begin;
  while (p < end) {
    while (p < end && isSeparator(*p)) ++p;
    const char* start = p;
    while (p < end && !isSeparator(*p)) ++p;
    if (p > start) tokens.emplace_back(start, p);
  }
}

void tokenize(const std::string& line, std::vector<std::string>& tokens) {
  tokenize(line.data(), line.data() + line.size(), tokens);
}

// Integers convert like strtol in base 10, must fit a signed 32-bit int and fill the whole
// token: "12abc" or "1e5" as an id is a damaged line, not the number 12 or 1.
bool readInt(const std::string& token, int& value) {
  const char* begin = token.c_str();
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(begin, &end, 10);
  if (end == begin || *end != '\0' || errno == ERANGE || v < INT_MIN || v > INT_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

int toInt(const std::string& token, std::uint64_t line) {
  int value = 0;
  TORREX_CHECK(readInt(token, value), "invalid integer <", torrex::quoted(token), "> on line ", line,
               " of the mesh file");
  return value;
}

// Coordinates and elevations must be finite decimal numbers: a "nan" or "inf" would reach
// every geometric quantity and the bed of the setup file without any later check noticing,
// and an elevation read as the unset marker would pass for a missing one.
double toDouble(const std::string& token, std::uint64_t line) {
  double value = 0.0;
  TORREX_CHECK(readDecimal(token, value) == NumberText::DECIMAL, "invalid number <", torrex::quoted(token),
               "> on line ", line, " of the mesh file");
  return value;
}

// A card line with the wrong number of fields: which line, and how many it needs.
void checkFields(const std::vector<std::string>& tok, std::size_t expected, const char* what, std::uint64_t line) {
  TORREX_CHECK(tok.size() == expected, "parsing non-valid ", what, tok.size() > 1 ? " #" + torrex::quoted(tok[1]) : "",
               " on line ", line, " of the mesh file: ", expected, " fields expected, ", tok.size(), " found");
}

}  // namespace

namespace {

// Reads the file line by line, in order: the reference for what a line means and for the
// message that the first faulty line gives.
void readLineByLine(const std::string& path, NodeMap& nodeList, ElementMap& elementList, NodeStringMap& nodeStrings) {
  nodeList.clear();
  elementList.clear();
  nodeStrings.clear();
  std::map<std::uint32_t, std::array<double, 3>> nodes;
  std::map<std::uint32_t, ElementDataStruct> elements;
  std::ifstream file(path);
  TORREX_CHECK(file.good(), "mesh file <", path, "> not valid: cannot open it", torrex::workingDirectoryNote(path));
  std::string line;
  std::vector<std::string> tok;
  std::uint64_t lineNo = 0;
  bool inMesh = false;
  int numElMat = 2;
  std::map<std::uint32_t, std::uint64_t> nodeLines;
  while (std::getline(file, line)) {
    ++lineNo;
    tokenize(line, tok);
    if (tok.empty()) continue;
    if (!inMesh) {
      if (tok[0] == "MESH2D") inMesh = true;
      continue;
    }
    const std::string& card = tok[0];
    if (card == "NUM_MATERIALS_PER_ELEM") {
      TORREX_CHECK(tok.size() >= 2, "parsing non-valid NUM_MATERIALS_PER_ELEM on line ", lineNo);
      numElMat = toInt(tok[1], lineNo);
      TORREX_CHECK(numElMat >= 0, "parsing non-valid NUM_MATERIALS_PER_ELEM on line ", lineNo);
    } else if (card == "E3T") {
      checkFields(tok, 5u + static_cast<unsigned int>(numElMat), "element", lineNo);
      ElementDataStruct el;
      for (int k = 0; k < 3; ++k) el.nodes[k] = static_cast<std::uint32_t>(toInt(tok[2 + k], lineNo));
      el.matid = numElMat >= 1 ? toInt(tok[5], lineNo) : 0;
      el.elevation = numElMat >= 2 ? toDouble(tok[6], lineNo) : DBL_MIN;
      el.line = lineNo;
      const auto id = static_cast<std::uint32_t>(toInt(tok[1], lineNo));
      const auto earlier = elements.find(id);
      TORREX_CHECK(earlier == elements.end(), "element #", tok[1], " on line ", lineNo,
                   " of the mesh file is defined twice (first on line ",
                   earlier == elements.end() ? 0 : earlier->second.line, ")");
      elements[id] = el;
    } else if (card == "E4Q") {
      std::cerr << " -> quadrilateral elements are not supported!" << std::endl;
      throw BaseException();
    } else if (card == "ND") {
      checkFields(tok, 5, "node", lineNo);
      const auto id = static_cast<std::uint32_t>(toInt(tok[1], lineNo));
      const auto earlier = nodeLines.find(id);
      TORREX_CHECK(earlier == nodeLines.end(), "node #", tok[1], " on line ", lineNo,
                   " of the mesh file is defined twice (first on line ",
                   earlier == nodeLines.end() ? 0 : earlier->second, ")");
      nodeLines[id] = lineNo;
      nodes[id] = {toDouble(tok[2], lineNo), toDouble(tok[3], lineNo), toDouble(tok[4], lineNo)};
    } else if (card == "NS") {
      TORREX_CHECK(tok.size() >= 4, "parsing non-valid nodestring on line ", lineNo,
                   " of the mesh file: at least two nodes and a name expected");
      std::vector<std::uint32_t> ids;
      for (std::size_t k = 1; k + 1 < tok.size(); ++k)
        ids.push_back(static_cast<std::uint32_t>(std::abs(static_cast<long>(toInt(tok[k], lineNo)))));
      nodeStrings[tok.back()] = ids;
    }
  }
  nodeList.assign(nodes.begin(), nodes.end());
  elementList.assign(elements.begin(), elements.end());
}

// What one stretch of lines holds, in line order.
struct Stretch {
  const char* begin = nullptr;
  const char* end = nullptr;
  std::uint64_t firstLine = 0;  // number of the stretch's first line
  std::uint64_t lines = 0;
  std::vector<std::pair<std::uint64_t, const char*>> settings;  // MESH2D and material count lines
  std::vector<std::pair<std::uint32_t, std::array<double, 3>>> nodes;
  std::vector<std::pair<std::uint32_t, ElementDataStruct>> elements;
  std::vector<std::pair<std::string, std::vector<std::uint32_t>>> strings;
  bool refused = false;
};

template <typename Visit>
void forEachLine(const char* begin, const char* end, Visit visit) {
  const char* p = begin;
  while (p < end) {
    const char* eol = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* stop = eol ? eol : end;
    visit(p, stop);
    p = eol ? eol + 1 : end;
  }
}

// Joins the stretches' records of one kind in line order into `joined`, by ascending id. Ids
// mostly come in ascending order already; otherwise the records are sorted. False where an
// id is given twice (the line-by-line reader then names the lines).
template <typename Record>
bool joinById(std::vector<Stretch>& stretches, std::vector<Record> Stretch::*part, std::vector<Record>& joined) {
  const std::size_t count = stretches.size();
  std::vector<std::size_t> offset(count + 1, 0);
  for (std::size_t i = 0; i < count; ++i) offset[i + 1] = offset[i] + (stretches[i].*part).size();
  std::vector<char> ascending(count, 1);
  if (count == 1) {
    joined = std::move(stretches[0].*part);
  } else {
    joined.reserve(offset[count]);
    adviseHugePages(joined.data(), joined.capacity() * sizeof(Record));
    joined.resize(offset[count]);
    parallelFor(count, [&](std::size_t i) {
      std::vector<Record>& records = stretches[i].*part;
      std::copy(records.begin(), records.end(), joined.begin() + static_cast<std::ptrdiff_t>(offset[i]));
      std::vector<Record>().swap(records);
    });
  }
  // Each thread checks its own stretch of the joined records and the seam to the one before.
  parallelFor(count, [&](std::size_t i) {
    const std::size_t begin = offset[i] > 0 ? offset[i] - 1 : 0;
    for (std::size_t k = begin; k + 1 < offset[i + 1]; ++k)
      if (!(joined[k].first < joined[k + 1].first)) {
        ascending[i] = 0;
        return;
      }
  });
  if (std::all_of(ascending.begin(), ascending.end(), [](char a) { return a != 0; })) return true;
  std::stable_sort(joined.begin(), joined.end(), [](const Record& a, const Record& b) { return a.first < b.first; });
  return std::adjacent_find(joined.begin(), joined.end(),
                            [](const Record& a, const Record& b) { return a.first == b.first; }) == joined.end();
}

// Reads the text in stretches of whole lines, one per thread, then joins them in line order.
// Returns false, with the maps empty, where a line needs the line-by-line reader: a line it
// would refuse, a quadrilateral, an element or node given twice.
bool readInStretches(const char* text, std::size_t size, NodeMap& nodes, ElementMap& elements,
                     NodeStringMap& nodeStrings) {
  const std::size_t count = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
  std::vector<Stretch> stretches(count);
  for (std::size_t i = 0; i < count; ++i) {
    const char* cut = text + size * i / count;
    if (i > 0) {
      const char* eol = static_cast<const char*>(std::memchr(cut, '\n', static_cast<std::size_t>(text + size - cut)));
      cut = eol ? eol + 1 : text + size;
      cut = std::max(cut, stretches[i - 1].begin);
    }
    stretches[i].begin = cut;
  }
  for (std::size_t i = 0; i < count; ++i) stretches[i].end = i + 1 < count ? stretches[i + 1].begin : text + size;
  parallelFor(count, [&](std::size_t i) {
    Stretch& st = stretches[i];
    forEachLine(st.begin, st.end, [&](const char* b, const char* e) {
      ++st.lines;
      const char* p = b;
      while (p < e && isSeparator(*p)) ++p;
      const char* q = p;
      while (q < e && !isSeparator(*q)) ++q;
      const std::size_t n = static_cast<std::size_t>(q - p);
      if ((n == 6 && std::memcmp(p, "MESH2D", 6) == 0) ||
          (n == 22 && std::memcmp(p, "NUM_MATERIALS_PER_ELEM", 22) == 0))
        st.settings.emplace_back(st.lines, b);
    });
  });
  std::uint64_t lines = 0;
  std::uint64_t meshLine = 0;
  std::vector<std::pair<std::uint64_t, int>> materialCounts = {{0, 2}};
  std::vector<std::string> tok;
  for (Stretch& st : stretches) {
    st.firstLine = lines + 1;
    for (const auto& setting : st.settings) {
      const std::uint64_t line = lines + setting.first;
      const char* b = setting.second;
      const char* e = static_cast<const char*>(std::memchr(b, '\n', static_cast<std::size_t>(text + size - b)));
      tokenize(b, e ? e : text + size, tok);
      if (meshLine == 0) {
        if (tok[0] == "MESH2D") meshLine = line;
      } else if (tok[0] == "NUM_MATERIALS_PER_ELEM") {
        int value = 0;
        if (tok.size() < 2 || !readInt(tok[1], value) || value < 0) return false;
        materialCounts.emplace_back(line, value);
      }
    }
    lines += st.lines;
  }
  if (meshLine == 0) return true;
  parallelFor(count, [&](std::size_t i) {
    Stretch& st = stretches[i];
    // A line holds at most one record: the reservation is only address space until used.
    st.nodes.reserve(st.lines);
    st.elements.reserve(st.lines);
    adviseHugePages(st.nodes.data(), st.nodes.capacity() * sizeof(st.nodes[0]));
    adviseHugePages(st.elements.data(), st.elements.capacity() * sizeof(st.elements[0]));
    std::vector<std::string> tok;
    std::uint64_t line = st.firstLine - 1;
    auto material = std::upper_bound(materialCounts.begin(), materialCounts.end(), std::make_pair(line, INT_MAX));
    forEachLine(st.begin, st.end, [&](const char* b, const char* e) {
      ++line;
      if (st.refused || line <= meshLine) return;
      while (material != materialCounts.end() && material->first < line) ++material;
      const int numElMat = std::prev(material)->second;
      tokenize(b, e, tok);
      if (tok.empty()) return;
      const std::string& card = tok[0];
      if (card == "E3T") {
        if (tok.size() != 5u + static_cast<unsigned int>(numElMat)) {
          st.refused = true;
          return;
        }
        ElementDataStruct el;
        int id = 0, node = 0, matid = 0;
        for (int k = 0; k < 3; ++k) {
          if (!readInt(tok[2 + k], node)) st.refused = true;
          el.nodes[k] = static_cast<std::uint32_t>(node);
        }
        if (numElMat >= 1 && !readInt(tok[5], matid)) st.refused = true;
        el.matid = numElMat >= 1 ? matid : 0;
        el.elevation = DBL_MIN;
        if (numElMat >= 2 && readDecimal(tok[6], el.elevation) != NumberText::DECIMAL) st.refused = true;
        el.line = line;
        if (!readInt(tok[1], id)) st.refused = true;
        st.elements.emplace_back(static_cast<std::uint32_t>(id), el);
      } else if (card == "E4Q") {
        st.refused = true;
      } else if (card == "ND") {
        int id = 0;
        std::array<double, 3> xyz{};
        if (tok.size() != 5 || !readInt(tok[1], id)) {
          st.refused = true;
          return;
        }
        for (int k = 0; k < 3; ++k)
          if (readDecimal(tok[2 + k], xyz[k]) != NumberText::DECIMAL) st.refused = true;
        st.nodes.emplace_back(static_cast<std::uint32_t>(id), xyz);
      } else if (card == "NS") {
        if (tok.size() < 4) {
          st.refused = true;
          return;
        }
        std::vector<std::uint32_t> ids;
        int id = 0;
        for (std::size_t k = 1; k + 1 < tok.size(); ++k) {
          if (!readInt(tok[k], id)) st.refused = true;
          ids.push_back(static_cast<std::uint32_t>(std::abs(static_cast<long>(id))));
        }
        st.strings.emplace_back(tok.back(), std::move(ids));
      }
    });
  });
  for (const Stretch& st : stretches)
    if (st.refused) return false;
  for (Stretch& st : stretches)
    for (auto& ns : st.strings) nodeStrings[ns.first] = std::move(ns.second);
  if (!joinById(stretches, &Stretch::nodes, nodes) || !joinById(stretches, &Stretch::elements, elements)) {
    nodes.clear();
    elements.clear();
    nodeStrings.clear();
    return false;
  }
  return true;
}

// The file's bytes, mapped read-only; empty where it cannot be mapped.
struct MappedFile {
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        data = static_cast<const char*>(p);
        size = static_cast<std::size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data) ::munmap(const_cast<char*>(data), size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const char* data = nullptr;
  std::size_t size = 0;
};

}  // namespace

void read2dm(const std::string& path, NodeMap& nodes, ElementMap& elements, NodeStringMap& nodeStrings) {
  const std::string notAFile = torrex::notAFile(path);
  TORREX_CHECK(notAFile.empty(), "mesh file <", path, "> not valid: ", notAFile);
  TORREX_CHECK(std::ifstream(path).good(), "mesh file <", path, "> not valid: cannot open it",
               torrex::workingDirectoryNote(path));
  std::cout << " -> reading the mesh file <" << path << "> ..." << std::endl;
  const std::clock_t start = std::clock();
  bool read = false;
  {
    const MappedFile file(path);
    if (file.data) read = readInStretches(file.data, file.size, nodes, elements, nodeStrings);
  }
  if (!read) readLineByLine(path, nodes, elements, nodeStrings);
  std::cout << " -> time for mesh file parsing: " << static_cast<double>(std::clock() - start) / 1000000.0 << "s"
            << std::endl;
}

namespace {

// The vertex of a node id: vertices follow ascending id, so it is the id's position among
// the sorted ids; -1 for an unknown id.
int vertexOfId(const std::vector<std::uint32_t>& ids, std::uint32_t id) {
  if (ids.empty()) return -1;
  // Ids without gaps give the position directly.
  const std::uint32_t direct = id - ids.front();
  if (direct < ids.size() && ids[direct] == id) return static_cast<int>(direct);
  const auto it = std::lower_bound(ids.begin(), ids.end(), id);
  return it != ids.end() && *it == id ? static_cast<int>(it - ids.begin()) : -1;
}

// Twice the signed area of the triangle a, b, c.
double twiceArea(const double* a, const double* b, const double* c) {
  return (b[0] - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (b[1] - a[1]);
}

// The mesh library makes its item and property arrays on one thread, and in a virtual
// machine the first touch of each fresh page is what such a large array costs. So the heap
// is made to hold them: mapping is switched off for the while, a block of their size is
// taken from the heap, its (large) pages touched on all threads and given back to the heap
// (kept, not returned to the system), where the arrays then find them ready.
template <typename Make>
void makeOnWarmHeap(std::size_t bytes, Make make) {
  constexpr std::size_t PAGE = 4096;
  constexpr std::size_t WORTH = std::size_t(8) << 20;
  if (bytes < WORTH) {
    make();
    return;
  }
  struct Restore {
    ~Restore() {  // the C library's defaults
      mallopt(M_MMAP_MAX, 65536);
      mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    }
  } restore;
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
  mallopt(M_MMAP_MAX, 0);
  if (char* block = static_cast<char*>(std::malloc(bytes))) {
    adviseHugePages(block, bytes);
    parallelFor(bytes / PAGE, [block](std::size_t page) { block[page * PAGE] = 0; });
    std::free(block);
  }
  make();
}

// Bytes of the mesh's item and property arrays for nv vertices, ne edges and nf faces, with
// some room to spare.
std::size_t meshBytes(std::size_t nv, std::size_t ne, std::size_t nf) {
  const std::size_t perVertex = sizeof(MeshVL::Vertex) + sizeof(MeshVL::Point) + sizeof(MeshVL::VertexData);
  const std::size_t perEdge = sizeof(MeshVL::Edge) + sizeof(MeshVL::EdgeData) + 2 * sizeof(MeshVL::HalfedgeData);
  const std::size_t perFace = sizeof(MeshVL::Face) + sizeof(MeshVL::FaceData);
  const std::size_t bytes = nv * perVertex + ne * perEdge + nf * perFace;
  return bytes + bytes / 16 + (std::size_t(1) << 20);
}

// Connectivity of a mesh whose faces can all be added, computed in parallel and written
// straight into the kernel's arrays. Slot s = 3 f + k is the side from corner k to corner
// k + 1 of face f. Adding the faces one by one in ascending order creates an edge at the
// first slot that runs along it, with its first halfedge in that slot's direction; here the
// first slot of every edge is found from its twin (the slot running the other way), and the
// edges are numbered in slot order, which gives the same numbering, orientation and face
// cycles. Returns false, with the mesh untouched, when an element names an unknown node, is
// not counterclockwise, or the faces do not make every edge and every vertex manifold (a
// side used twice in one direction, a vertex whose faces are not one fan): adding the faces
// one by one then tells which element is at fault.
bool buildManifoldMesh(MeshVL& mesh, const NodeMap& nodes, const ElementMap& elements,
                       const std::vector<std::uint32_t>& ids) {
  const std::size_t nv = nodes.size();
  const std::size_t nf = elements.size();
  const std::size_t ns = 3 * nf;
  if (nf == 0 || ns > static_cast<std::size_t>(INT_MAX / 2)) return false;
  auto coords = [&](int v) { return nodes[static_cast<std::size_t>(v)].second.data(); };
  auto els = [&](std::size_t f) { return &elements[f].second; };

  // Slot arrays are left uninitialised and first written by the threads.
  std::unique_ptr<int[]> corner = freshArray<int>(ns);
  std::atomic<bool> refused(false);
  parallelFor(nf, [&](std::size_t f) {
    for (std::size_t k = 0; k < 3; ++k) {
      corner[3 * f + k] = vertexOfId(ids, els(f)->nodes[k]);
      if (corner[3 * f + k] < 0) {
        refused = true;
        return;
      }
    }
    if (!(twiceArea(coords(corner[3 * f]), coords(corner[3 * f + 1]), coords(corner[3 * f + 2])) > 0.0)) refused = true;
  });
  if (refused) return false;
  auto next = [](std::size_t s) { return s - s % 3 + (s % 3 + 1) % 3; };
  auto prev = [](std::size_t s) { return s - s % 3 + (s % 3 + 2) % 3; };
  auto to = [&](std::size_t s) { return corner[next(s)]; };

  // Slots by the vertex they leave, in slot order: counted and placed on all threads, then
  // the few slots of each vertex put in order.
  std::vector<std::uint32_t> first(nv + 1, 0);
  std::unique_ptr<std::uint32_t[]> leaving = freshArray<std::uint32_t>(ns);
  {
    std::unique_ptr<std::atomic<std::uint32_t>[]> fill = freshArray<std::atomic<std::uint32_t>>(nv);
    parallelFor(nv, [&](std::size_t v) { fill[v].store(0, std::memory_order_relaxed); });
    parallelFor(
        ns, [&](std::size_t s) { fill[static_cast<std::size_t>(corner[s])].fetch_add(1, std::memory_order_relaxed); });
    for (std::size_t v = 0; v < nv; ++v) first[v + 1] = first[v] + fill[v].load(std::memory_order_relaxed);
    parallelFor(nv, [&](std::size_t v) { fill[v].store(first[v], std::memory_order_relaxed); });
    parallelFor(ns, [&](std::size_t s) {
      leaving[fill[static_cast<std::size_t>(corner[s])].fetch_add(1, std::memory_order_relaxed)] =
          static_cast<std::uint32_t>(s);
    });
    parallelFor(nv, [&](std::size_t v) { std::sort(leaving.get() + first[v], leaving.get() + first[v + 1]); });
  }

  const int none = -1;
  std::unique_ptr<int[]> twin = freshArray<int>(ns);
  parallelFor(ns, [&](std::size_t s) {
    const int u = corner[s];
    const int w = to(s);
    twin[s] = none;
    for (std::size_t i = first[static_cast<std::size_t>(w)]; i < first[static_cast<std::size_t>(w) + 1]; ++i)
      if (to(leaving[i]) == u) {
        if (twin[s] != none) refused = true;
        twin[s] = static_cast<int>(leaving[i]);
      }
    for (std::size_t i = first[static_cast<std::size_t>(u)]; i < first[static_cast<std::size_t>(u) + 1]; ++i)
      if (leaving[i] != s && to(leaving[i]) == w) refused = true;
  });
  if (refused) return false;

  // Edges are numbered in the order of their first slots.
  std::unique_ptr<int[]> halfedge = freshArray<int>(ns);
  auto opens = [&](std::size_t s) { return twin[s] == none || static_cast<std::size_t>(twin[s]) > s; };
  const std::vector<std::size_t> firstEdge = countKept(ns, opens);
  emitKept(ns, firstEdge, opens, [&](std::size_t e, std::size_t s) { halfedge[s] = 2 * static_cast<int>(e); });
  const int ne = static_cast<int>(firstEdge.back());
  parallelFor(ns, [&](std::size_t s) {
    if (twin[s] != none && static_cast<std::size_t>(twin[s]) < s)
      halfedge[s] = halfedge[static_cast<std::size_t>(twin[s])] + 1;
  });

  // Every vertex's faces must form one fan: walking from face to face across the sides that
  // leave the vertex visits all of them, starting at the side without a twin when the fan is
  // open (then exactly one halfedge without a face leaves the vertex).
  std::vector<int> outgoing(nv, -1);
  std::vector<int> boundaryOut(nv, -1);
  parallelFor(nv, [&](std::size_t v) {
    const std::size_t n = first[v + 1] - first[v];
    if (n == 0) return;
    std::size_t start = leaving[first[v]];
    std::size_t open = 0;
    std::size_t ends = 0;
    for (std::size_t i = first[v]; i < first[v + 1]; ++i) {
      const std::size_t s = leaving[i];
      if (twin[s] == none) {
        ++open;
        start = s;
      }
      if (twin[prev(s)] == none) {
        ++ends;
        boundaryOut[v] = halfedge[prev(s)] ^ 1;
      }
    }
    if (open > 1 || open != ends) {
      refused = true;
      return;
    }
    std::size_t visited = 0;
    std::size_t s = start;
    while (visited <= n) {
      ++visited;
      const int across = twin[prev(s)];
      if (across == none || static_cast<std::size_t>(across) == start) break;
      s = static_cast<std::size_t>(across);
    }
    if (visited != n) refused = true;
    outgoing[v] = open == 1 ? boundaryOut[v] : halfedge[start];
  });
  if (refused) return false;

  makeOnWarmHeap(meshBytes(nv, static_cast<std::size_t>(ne), nf),
                 [&] { mesh.resize(nv, static_cast<std::size_t>(ne), nf); });
  parallelFor(nv, [&](std::size_t v) {
    const MeshVL::VertexHandle vh(static_cast<int>(v));
    const double* p = nodes[v].second.data();
    mesh.set_point(vh, MeshVL::Point(p[0], p[1], p[2]));
    if (outgoing[v] >= 0) mesh.set_halfedge_handle(vh, MeshVL::HalfedgeHandle(outgoing[v]));
  });
  parallelFor(nf, [&](std::size_t f) {
    const MeshVL::FaceHandle fh(static_cast<int>(f));
    for (std::size_t k = 0; k < 3; ++k) {
      const std::size_t s = 3 * f + k;
      const MeshVL::HalfedgeHandle h(halfedge[s]);
      mesh.set_vertex_handle(h, MeshVL::VertexHandle(to(s)));
      mesh.set_face_handle(h, fh);
      mesh.set_next_halfedge_handle(h, MeshVL::HalfedgeHandle(halfedge[next(s)]));
      if (twin[s] == none) {
        // The side's other halfedge has no face: it runs back to corner k and goes on along
        // the boundary with the halfedge without a face that leaves that corner.
        const MeshVL::HalfedgeHandle back(halfedge[s] ^ 1);
        mesh.set_vertex_handle(back, MeshVL::VertexHandle(corner[s]));
        mesh.set_next_halfedge_handle(back, MeshVL::HalfedgeHandle(boundaryOut[static_cast<std::size_t>(corner[s])]));
      }
    }
    mesh.set_halfedge_handle(fh, MeshVL::HalfedgeHandle(halfedge[3 * f + 2]));
    auto& fd = mesh.data(fh);
    fd.matid = els(f)->matid;
    fd.elevation = els(f)->elevation;
  });
  return true;
}

// Adds the faces one by one; the first element that cannot join the mesh ends the run.
void addFacesInOrder(MeshVL& mesh, const ElementMap& elements, const std::vector<std::uint32_t>& ids) {
  std::vector<MeshVL::VertexHandle> corners(3);
  for (auto& e : elements) {
    const ElementDataStruct& el = e.second;
    for (int k = 0; k < 3; ++k) {
      const int v = vertexOfId(ids, el.nodes[k]);
      TORREX_CHECK(v >= 0, "element #", e.first, " (line ", el.line, " of the mesh file) refers to unknown node #",
                   el.nodes[k]);
      corners[k] = MeshVL::VertexHandle(v);
    }
    // The geometry assumes counterclockwise faces; a clockwise or degenerate one would give a
    // negative or zero area and no real cell size.
    TORREX_CHECK(
        twiceArea(mesh.point(corners[0]).data(), mesh.point(corners[1]).data(), mesh.point(corners[2]).data()) > 0.0,
        "element #", e.first, " (line ", el.line, " of the mesh file) is clockwise or has zero area");
    const MeshVL::FaceHandle fh = mesh.add_face(corners);
    TORREX_CHECK(fh.is_valid(), "element #", e.first, " (line ", el.line,
                 " of the mesh file) cannot join the mesh: it would make a non-manifold vertex or edge");
    auto& fd = mesh.data(fh);
    fd.matid = el.matid;
    fd.elevation = el.elevation;
  }
}

}  // namespace

void createMesh(MeshVL& mesh, const NodeMap& nodes, const ElementMap& elements, const NodeStringMap& nodeStrings) {
  std::vector<std::uint32_t> ids(nodes.size());
  parallelFor(nodes.size(), [&](std::size_t v) { ids[v] = nodes[v].first; });
  if (!buildManifoldMesh(mesh, nodes, elements, ids)) {
    mesh.reserve(nodes.size(), nodes.size() + elements.size() + 1, elements.size());
    for (auto& n : nodes) mesh.add_vertex(MeshVL::Point(n.second[0], n.second[1], n.second[2]));
    addFacesInOrder(mesh, elements, ids);
  }
  for (auto& e : elements) {
    const ElementDataStruct& el = e.second;
    bool known = false;
    for (std::int32_t m : mesh.matIds)
      if (m == el.matid) {
        known = true;
        break;
      }
    if (!known) mesh.matIds.push_back(el.matid);
    // Elements without an elevation get theirs from the vertices later; the marker is no bed.
    if (el.elevation != DBL_MIN) mesh.minElevation = std::fmin(mesh.minElevation, el.elevation);
  }
  for (auto& ns : nodeStrings) {
    for (std::size_t k = 0; k < ns.second.size(); ++k) {
      TORREX_CHECK(vertexOfId(ids, ns.second[k]) >= 0, "nodestring <", torrex::quoted(ns.first),
                   "> refers to unknown node #", ns.second[k]);
    }
    for (std::size_t k = 1; k < ns.second.size(); ++k)
      mesh.addEdgeToNodeString(ns.first, MeshVL::VertexHandle(vertexOfId(ids, ns.second[k - 1])),
                               MeshVL::VertexHandle(vertexOfId(ids, ns.second[k])));
  }
}

void initProperties(MeshVL& mesh) {
  parallelFor(mesh.n_faces(), [&](std::size_t f) {
    const MeshVL::FaceHandle fh(static_cast<int>(f));
    const MeshVL::HalfedgeHandle h0 = mesh.halfedge_handle(fh);
    const auto& pr = mesh.point(mesh.from_vertex_handle(h0));
    const double xR = pr[0], yR = pr[1];
    double s = 0.0, tx = 0.0, ty = 0.0;
    MeshVL::HalfedgeHandle h = h0;
    for (int k = 0; k < 3; ++k) {
      const auto& P = mesh.point(mesh.from_vertex_handle(h));
      const auto& Q = mesh.point(mesh.to_vertex_handle(h));
      s += (Q[1] - P[1]) * ((Q[0] + P[0]) - 2.0 * xR);
      const double c = (P[0] - xR) * (Q[1] - yR) - (Q[0] - xR) * (P[1] - yR);
      tx += ((Q[0] + P[0]) - 2.0 * xR) * c;
      ty += ((P[1] + Q[1]) - 2.0 * yR) * c;
      h = mesh.next_halfedge_handle(h);
    }
    auto& d = mesh.data(fh);
    d.area = 0.5 * s;
    d.size = std::sqrt(4.0 * d.area / PI);
    d.centerX = xR + tx / (3.0 * s);
    d.centerY = yR + ty / (3.0 * s);
  });
  parallelFor(mesh.n_edges(), [&](std::size_t e) {
    const int ei = static_cast<int>(e);
    const MeshVL::HalfedgeHandle h = mesh.halfedge_handle(MeshVL::EdgeHandle(ei), 0);
    const auto& p1 = mesh.point(mesh.from_vertex_handle(h));
    const auto& p2 = mesh.point(mesh.to_vertex_handle(h));
    const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    auto& d = mesh.data(MeshVL::EdgeHandle(ei));
    const double dx = x2 - x1, dy = y2 - y1;
    d.length = std::sqrt(dx * dx + dy * dy);
    d.normalX = dy / d.length;
    d.normalY = -dx / d.length;
    auto sideSize = [&](int face) {
      if (face < 0) return 0.0;
      const auto& fd = mesh.data(MeshVL::FaceHandle(face));
      const double cx = fd.centerX, cy = fd.centerY;
      return 2.0 * std::fabs((y1 - y2) * cx + (y2 - cy) * x1 + (cy - y1) * x2) / d.length;
    };
    d.leftSize = sideSize(mesh.leftFace(ei));
    d.rightSize = sideSize(mesh.rightFace(ei));
  });
}

namespace {
template <typename Item>
void printRange(const char* title, const char* header, int count, int n, Item item) {
  std::cout << title << std::endl << header << std::endl;
  for (int i = 0; i < count && i < n; ++i) item(i);
  if (count > 2 * n) std::cout << "....." << std::endl;
  for (int i = std::max(n, count - n); i < count; ++i) item(i);
}
}  // namespace

void printVertices(MeshVL& mesh, int n) {
  printRange("*** VERTICES ***", " # id, x, y", static_cast<int>(mesh.n_vertices()), n, [&](int i) {
    const auto& p = mesh.point(MeshVL::VertexHandle(i));
    std::cout << " -> " << i << ", " << p[0] << ", " << p[1] << std::endl;
  });
}

void printEdges(MeshVL& mesh, int n) {
  printRange("*** EDGES ***",
             " # id, leftFace, rightFace, vertex1, vertex2, length, normalX, normalY, leftSize, rightSize, nodestring",
             static_cast<int>(mesh.n_edges()), n, [&](int i) {
               const auto h = mesh.halfedge_handle(MeshVL::EdgeHandle(i), 0);
               const auto& d = mesh.data(MeshVL::EdgeHandle(i));
               std::cout << " -> " << i << ", " << mesh.leftFace(i) << ", " << mesh.rightFace(i) << ", "
                         << mesh.from_vertex_handle(h).idx() << ", " << mesh.to_vertex_handle(h).idx() << ", "
                         << d.length << ", " << d.normalX << ", " << d.normalY << ", " << d.leftSize << ", "
                         << d.rightSize << ", " << d.nodestring << std::endl;
             });
}

void printFaces(MeshVL& mesh, int n) {
  printRange("*** FACES ***", " # id, elevation, matid, area, size, centerX, centerY", static_cast<int>(mesh.n_faces()),
             n, [&](int i) {
               const auto& d = mesh.data(MeshVL::FaceHandle(i));
               std::cout << " -> " << i << ", " << d.elevation << ", " << d.matid << ", " << d.area << ", " << d.size
                         << ", " << d.centerX << ", " << d.centerY << std::endl;
             });
}

void printNodeStrings(MeshVL& mesh, int n) {
  std::vector<std::string> names;
  for (auto& ns : mesh.nodeStringEdges) names.push_back(ns.first);
  printRange("*** NODESTRINGS ***", " # id: edge1, ... ", static_cast<int>(names.size()), n, [&](int i) {
    std::cout << " -> " << names[i] << ":";
    for (int e : mesh.nodeStringEdges[names[i]]) std::cout << " " << e << ",";
    std::cout << std::endl;
  });
}

namespace {

// An element far smaller than its neighbours rules the stable time step of the whole run.
constexpr double TINY_ELEMENT_FRACTION = 1e-3;

}  // namespace

void warnAboutTinyElements(MeshVL& mesh, const ElementMap& elements) {
  const std::size_t n = mesh.n_faces();
  if (n == 0) return;
  auto size = [&](std::size_t f) { return mesh.data(MeshVL::FaceHandle(static_cast<int>(f))).size; };
  std::unique_ptr<double[]> sorted = freshArray<double>(n);
  parallelFor(n, [&](std::size_t f) { sorted[f] = size(f); });
  std::nth_element(sorted.get(), sorted.get() + n / 2, sorted.get() + n);
  const double limit = TINY_ELEMENT_FRACTION * sorted[n / 2];
  std::size_t count = 0;
  std::size_t smallest = 0;
  for (std::size_t f = 0; f < n; ++f) {
    if (size(f) < limit) ++count;
    if (size(f) < size(smallest)) smallest = f;
  }
  if (count == 0) return;
  // Faces follow ascending element id, as the element list does.
  const auto element = elements.begin() + static_cast<std::ptrdiff_t>(smallest);
  std::cout << " -> WARNING: " << count << " element(s) have a characteristic size below a thousandth of the median ("
            << sorted[n / 2] << " m); the smallest, element #" << element->first << " on line " << element->second.line
            << " of the mesh file, measures " << size(smallest) << " m and will force a very small time step"
            << std::endl;
}

// ---- contents

MeshVL* meshOf(api::IContent* const& content) { return content->getParent(ContentID::MESHVL)->getMesh(); }

void processMESHVL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                   bool const& write) {
  const std::string path = reader->getString("SETUP/DOMAIN/VELMARO_2D/GEOMETRY/mesh_file", FoundFlag(valid));
  if (!write) return;
  NodeMap nodes;
  ElementMap elements;
  NodeStringMap nodeStrings;
  read2dm(path, nodes, elements, nodeStrings);
  auto mesh = std::make_unique<MeshVL>();
  createMesh(*mesh, nodes, elements, nodeStrings);
  initProperties(*mesh);
  warnAboutTinyElements(*mesh, elements);
  content->allocate(1);
  content->setMesh(mesh.release());
}

void processMIN_ELEVATION(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->getParent(ContentID::CELLBOTTOMEL);
  std::cout << " -> Minimum bottom elevation: " << mesh->minElevation << std::endl;
  content->allocate(1);
  content->setDoubleScalar(mesh->minElevation);
}

void processNNODES(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  if (!write) return;
  const int n = static_cast<int>(meshOf(content)->n_vertices());
  std::cout << " -> Number of Nodes: " << n << std::endl;
  processScalarConstantInt(content, reader, "", n, write);
}

void processCOORDINATES(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->allocate(static_cast<unsigned int>(mesh->n_vertices()));
  parallelFor(mesh->n_vertices(), [&](std::size_t v) {
    const auto& p = mesh->point(MeshVL::VertexHandle(static_cast<int>(v)));
    for (unsigned int k = 0; k < 3; ++k) content->setDoubleInArray(static_cast<unsigned int>(v), k, p[k]);
  });
}

void processCONNECTIVITY(api::IContent* const& content, api::ICommandFileReader* const&, bool&, bool const& write) {
  if (!write) return;
  MeshVL* mesh = meshOf(content);
  content->allocate(static_cast<unsigned int>(mesh->n_faces()));
  parallelFor(mesh->n_faces(), [&](std::size_t f) {
    MeshVL::HalfedgeHandle h = mesh->halfedge_handle(MeshVL::FaceHandle(static_cast<int>(f)));
    for (unsigned int k = 0; k < 3; ++k) {
      content->setIntInArray(static_cast<unsigned int>(f), k, mesh->to_vertex_handle(h).idx());
      h = mesh->next_halfedge_handle(h);
    }
  });
}

}  // namespace setup
