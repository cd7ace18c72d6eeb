// Seeded mutations of every input kind a user hands the programs: command files, meshes,
// series files, setup and results datasets. Whatever the damage, a run ends with status 0,
// 1 or 2 (never by a signal, never as an unhandled exception), and a run that fails leaves
// every earlier output as it was.
#include <hdf5.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

#include <nlohmann/json.hpp>

#include "safety/Safety.h"

namespace {

using safety::Scenario;
using Files = std::map<std::string, std::string>;

// A fixed seed repeats the same damage in each run of the tests. The three tests use SEED, SEED +
// 1 and SEED + 2, so their random sequences differ.
constexpr unsigned SEED = 20240117;

// Every choice draws from one generator, so the damage of a round depends on all the draws before
// it. Adding, removing or reordering a draw changes the later rounds too.
class Mutator {
 public:
  explicit Mutator(unsigned seed) : m_rng(seed) {}

  // A number from 0 to n - 1, so below(3) gives 0, 1 or 2. n must be at least 1, since the range
  // would be empty otherwise.
  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
  template <typename T>
  const T& pick(const std::vector<T>& list) {
    // Returns a reference into the list, which must not be empty. Callers that pass a temporary
    // list copy the value in the same statement, before the list is gone.
    return list[static_cast<std::size_t>(below(static_cast<int>(list.size())))];
  }

  // One to three edits of a text: a token put in, a span cut out, a line doubled or dropped,
  // a byte changed, the tail cut off.
  std::string text(std::string s) {
    // Numbers at or beyond the edges of int and double, words where numbers belong, JSON
    // punctuation, whole mesh lines, a very long number and a non-ASCII letter. The null byte is
    // built with a count because the literal "\0" would give an empty string.
    static const std::vector<std::string> tokens = {"-1",
                                                    "0",
                                                    "1e308",
                                                    "-1e308",
                                                    "nan",
                                                    "inf",
                                                    "1e-320",
                                                    "2147483648",
                                                    "99999999999",
                                                    "12abc",
                                                    "1e5",
                                                    "\"",
                                                    "{",
                                                    "}",
                                                    "[",
                                                    "]",
                                                    ",",
                                                    ":",
                                                    "#",
                                                    "null",
                                                    "true",
                                                    "E3T 1 1 2 3 1 0",
                                                    "ND 1 0 0 0",
                                                    "NS 1 2 x",
                                                    "MESH2D",
                                                    "E4Q",
                                                    "NUM_MATERIALS_PER_ELEM 0",
                                                    std::string(300, '7'),
                                                    "\n",
                                                    " ",
                                                    "\t",
                                                    "\xC3\xA4",
                                                    std::string(1, '\0')};
    const int edits = 1 + below(3);
    // An earlier edit can leave nothing over, and below() cannot draw a position in an empty text.
    for (int k = 0; k < edits && !s.empty(); ++k) {
      const std::size_t at = static_cast<std::size_t>(below(static_cast<int>(s.size())));
      switch (below(6)) {
        case 0:
          s.insert(at, pick(tokens));
          break;
        case 1:
          // Cuts 1 to 12 characters. Near the end of the text erase() stops at the last one.
          s.erase(at, 1 + below(12));
          break;
        case 2: {
          // Finds the line around the position. In "ab\ncd\n" position 4 gives start 3 and end 5,
          // so the line is "cd\n". Position 2 is itself a newline: start is 3 and end 2, the
          // length is 0 and this edit changes nothing.
          const std::size_t start = s.rfind('\n', at) == std::string::npos ? 0 : s.rfind('\n', at) + 1;
          const std::size_t end = s.find('\n', at);
          // The newline belongs to the line, so doubling gives two whole lines and dropping leaves
          // no empty one. A last line without a newline reaches to the end of the text.
          const std::string line = s.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
          if (below(2))
            s.insert(start, line);
          else
            s.erase(start, line.size());
          break;
        }
        case 3:
          // Any byte value may come up, including a null byte and bytes that are not valid UTF-8.
          s[at] = static_cast<char>(below(256));
          break;
        case 4:
          // The position is below the size, so this always shortens the text, and position 0
          // empties it and ends the edits.
          s.resize(at);
          break;
        default: {  // a number made extreme
          // Only the first digit at or after the position is replaced. "0.5" from position 1 with
          // the token "1e308" becomes "0.1e308". Without a digit there the text stays as it is.
          const std::size_t digit = s.find_first_of("0123456789", at);
          if (digit != std::string::npos) s.replace(digit, 1, pick(tokens));
        }
      }
    }
    return s;
  }

  // One damage of an HDF5 file: a value made extreme, the attribute "size" changed, a
  // dataset removed or reshaped, or the file cut short.
  std::string hdf5(const std::string& file) {
    const std::vector<std::string> paths = datasets(file);
    const std::string path = pick(paths);
    // Of the ten kinds 0 to 5 set a value, so that damage comes up most often. 6 changes the
    // attribute, 7 reshapes, 8 removes and 9 cuts the file.
    const int kind = below(10);
    // Works on the plain bytes and so comes before the file is opened through HDF5. The new length
    // is between 0 and one byte less than the old one.
    if (kind == 9) {
      std::string bytes = testutil::readFile(file);
      bytes.resize(static_cast<std::size_t>(below(static_cast<int>(bytes.size()))));
      testutil::writeFile(file, bytes);
      return "cut to " + std::to_string(bytes.size()) + " bytes";
    }
    // Keeps HDF5 from printing its error stack in the test process, where a failed call such as
    // opening a missing attribute is expected.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    std::string what = path;
    if (kind == 8) {
      H5Ldelete(f, path.c_str(), H5P_DEFAULT);
      what += " removed";
    } else if (kind == 7) {
      reshape(f, path);
      what += " reshaped";
    } else if (kind == 6) {
      const hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
      // Negative, empty, small and far too large counts, set without touching the data, so that
      // attribute and dataset disagree.
      const int size = pick(std::vector<int>{-1, 0, 1, 7, 2000000000});
      const hid_t a = H5Aopen(d, "size", H5P_DEFAULT);
      // Not every dataset needs to have the attribute: the id is then negative and nothing is
      // written. The comma keeps both calls under the one condition.
      if (a >= 0) H5Awrite(a, H5T_NATIVE_INT, &size), H5Aclose(a);
      H5Dclose(d);
      what += " size " + std::to_string(size);
    } else {
      what += " value " + setValue(f, path);
    }
    // The file has to be closed before the program under test opens it in another process.
    H5Fclose(f);
    return what;
  }

 private:
  static std::vector<std::string> datasets(const std::string& file) {
    std::vector<std::string> paths;
    const hid_t f = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    // Visits the objects in increasing order of name, so the same file gives the same list and a
    // seed picks the same dataset again.
    H5Ovisit(
        f, H5_INDEX_NAME, H5_ITER_INC,
        [](hid_t, const char* name, const H5O_info_t* info, void* data) -> herr_t {
          // A C callback cannot capture, so the list comes in through the data pointer. Returning
          // 0 continues the visit.
          if (info->type == H5O_TYPE_DATASET) static_cast<std::vector<std::string>*>(data)->push_back(name);
          return 0;
        },
        &paths);
    H5Fclose(f);
    return paths;
  }

  // Puts a dataset of zeros with another shape, and perhaps another type, at the same path. Its
  // "size" attribute fits the new shape, so a reader cannot notice the change from that attribute
  // alone.
  void reshape(hid_t f, const std::string& path) {
    H5Ldelete(f, path.c_str(), H5P_DEFAULT);
    // 0 to 8 rows by 1 to 4 columns. Zero rows make a dataset that exists but holds nothing.
    const hsize_t dims[2] = {static_cast<hsize_t>(below(9)), static_cast<hsize_t>(1 + below(4))};
    const hid_t space = H5Screate_simple(2, dims, nullptr);
    const hid_t lcpl = H5Pcreate(H5P_LINK_CREATE);
    H5Pset_create_intermediate_group(lcpl, 1);
    const hid_t d = H5Dcreate2(f, path.c_str(), below(2) ? H5T_NATIVE_INT : H5T_NATIVE_DOUBLE, space, lcpl, H5P_DEFAULT,
                               H5P_DEFAULT);
    std::vector<double> zeros(dims[0] * dims[1], 0.0);
    // Written from doubles in either case: HDF5 converts them if the dataset was created with
    // integers. An empty dataset has nothing to write.
    if (!zeros.empty()) H5Dwrite(d, H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, zeros.data());
    const int size = static_cast<int>(zeros.size());
    const hsize_t one = 1;
    const hid_t aspace = H5Screate_simple(1, &one, nullptr);
    const hid_t a = H5Acreate2(d, "size", H5T_NATIVE_INT, aspace, H5P_DEFAULT, H5P_DEFAULT);
    H5Awrite(a, H5T_NATIVE_INT, &size);
    H5Aclose(a);
    H5Sclose(aspace);
    H5Dclose(d);
    H5Pclose(lcpl);
    H5Sclose(space);
  }

  // One element of a numeric dataset set to a value from the edges of its type.
  std::string setValue(hid_t f, const std::string& path) {
    const hid_t d = H5Dopen2(f, path.c_str(), H5P_DEFAULT);
    const hid_t type = H5Dget_type(d);
    const hid_t space = H5Dget_space(d);
    const hssize_t n = H5Sget_simple_extent_npoints(space);
    const H5T_class_t cls = H5Tget_class(type);
    std::string what = "unchanged";
    // Texts and other classes are left alone, as are empty datasets, for which below() would have
    // no range. The result then says "unchanged".
    if (n > 0 && (cls == H5T_INTEGER || cls == H5T_FLOAT)) {
      const hsize_t element = static_cast<hsize_t>(below(static_cast<int>(n)));
      H5Sselect_elements(space, H5S_SELECT_SET, 1, &element);
      const hsize_t one = 1;
      // One element in memory stands against the one selected in the file, as HDF5 requires both
      // selections to have the same number of elements.
      const hid_t memory = H5Screate_simple(1, &one, nullptr);
      if (cls == H5T_INTEGER) {
        // The smallest int is written as a difference because 2147483648 does not fit an int, so
        // its negation would not have that type.
        const int v = pick(std::vector<int>{-2147483647 - 1, -1000000, -2, -1, 0, 2, 3, 9, 1000000, 2147483647});
        H5Dwrite(d, H5T_NATIVE_INT, memory, space, H5P_DEFAULT, &v);
        what = std::to_string(v) + " at " + std::to_string(element);
      } else {
        // 1e39 fits a double but is beyond the range of a float, and 1e-310 is below the smallest
        // normal double. std::to_string prints six decimals, so the latter shows as 0.000000 in a
        // message.
        const double v = pick(std::vector<double>{std::numeric_limits<double>::quiet_NaN(), HUGE_VAL, -HUGE_VAL, 0.0,
                                                  -1.0, 1e308, -1e308, 1e-310, 1e39, -1e-9});
        H5Dwrite(d, H5T_NATIVE_DOUBLE, memory, space, H5P_DEFAULT, &v);
        what = std::to_string(v) + " at " + std::to_string(element);
      }
      H5Sclose(memory);
    }
    H5Sclose(space);
    H5Tclose(type);
    H5Dclose(d);
    return what;
  }

  std::mt19937 m_rng;
};

// A run of a program on damaged input, in a time limit, checked as the file says.
struct Check {
  // Both members are references, so the scenario and the files must live longer than the check.
  const Scenario& s;
  const Files& good;  // the inputs and outputs every round starts from

  // Removes what an earlier round added, then writes all the good files again, whether or not they
  // were damaged.
  void restore() const {
    for (const auto& entry : std::filesystem::directory_iterator(s.path()))
      if (!good.count(entry.path().filename().string())) std::filesystem::remove_all(entry.path());
    for (const auto& f : good) s.write(f.first, f.second);
  }

  // Runs the program on what the round damaged; `always` lists files no run may change.
  void run(const std::string& program, std::vector<std::string> args, const std::string& damage,
           const std::vector<std::string>& always = {}) const {
    // Taken after the damage was done and before the program starts, so a difference found later
    // is the program's own doing.
    const Files before = s.snapshot();
    // A run that hangs is ended after 60 seconds, and timeout then returns 124, which the status
    // check rejects.
    args.insert(args.begin(), {"timeout", "60", program});
    const auto r = testutil::runProcess(args, s.path());
    ASSERT_TRUE(r.status == 0 || r.status == 1 || r.status == 2) << damage << ": status " << r.status << "\n" << r.err;
    EXPECT_EQ(r.err.find(safety::UNHANDLED), std::string::npos) << damage << "\n" << r.err;
    // Damage can put 300 digits or more into a value, and messages that quote the input must still
    // stay short.
    EXPECT_LT(r.err.size(), 4000u) << damage << ": long messages\n" << r.err.substr(0, 4000);
    const Files after = s.snapshot();
    // Checked before the return for status 0, because these inputs must survive a successful run
    // too. The contents are compared inside EXPECT_TRUE so that a failure does not print whole
    // files.
    for (const std::string& name : always)
      EXPECT_TRUE(before.at(name) == after.at(name)) << damage << ": " << name << " changed";
    // A successful run may write its outputs. Only a failed one is held to leaving the folder as
    // it was, which includes leaving no new file behind.
    if (r.status == 0) return;
    std::string changed;
    for (const auto& f : after)
      if (!before.count(f.first) || before.at(f.first) != f.second) changed += " " + f.first;
    EXPECT_TRUE(changed.empty()) << damage << ": a failed run changed" << changed << "\n" << r.err;
  }
};

// The channel with a series-fed inflow, and every output of a good run in place.
Files goodChannel(const Scenario& s) {
  nlohmann::json m = nlohmann::json::parse(s.read("model.json"));
  auto& hydraulics = m["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"];
  hydraulics["FRICTION"] = {{"type", "manning"}, {"default_friction", 0.03}};
  hydraulics["INITIAL"] = {{"type", "region_defined"},
                           {"regions", {{{"region_name", "all"}, {"u", 0.1}, {"v", 0.0}, {"h", 0.5}}}}};
  // The extra pair of braces makes an array with one object in it, and without it the JSON library
  // would build the object alone. The name has to match the "region_name" given under INITIAL.
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["REGIONDEF"] = {{{"name", "all"}, {"index", {1}}}};
  s.write("model.json", m.dump(2));
  s.write("q.txt", "0 1\n10 2\n");
  s.write("simulation.json",
          R"({"SIMULATION":{"TIME":{"start":0,"end":2,"out":1},"OUTPUT":["water_depth","flow_velocity"]}})");
  s.runAll();
  // The boundary joins the setup file only: the simulation does not run boundaries yet.
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["HYDRAULICS"]["BOUNDARY"] = nlohmann::json::parse(
      R"({"STANDARD": [{"name": "in", "string_name": "inflow", "type": "uniform_in", "discharge_file": "q.txt",
                        "slope": 0.001}]})");
  // Kept apart from model.json, so that setup.h5 stays a file the simulation can run while
  // series.h5 carries the boundary.
  s.write("series.json", m.dump(2));
  // EXPECT is used because the fatal ASSERT macros only compile in functions that return void.
  EXPECT_EQ(s.run(safety::SETUP, {"-f", "series.json", "-o", "series.h5"}).status, 0);
  return s.snapshot();
}

// Rounds of one kind of damage on the channel: every round starts from the good files.
void rounds(unsigned seed, int count,
            const std::function<void(const Scenario&, Mutator&, const Check&, std::string&)>& round) {
  // The good files are produced once and then restored from memory, which saves running all three
  // programs in each round.
  Scenario s;
  const Files good = goodChannel(s);
  const Check check{s, good};
  // One mutator serves all rounds, so round 40 can only be reproduced by running rounds 0 to 39
  // before it.
  Mutator m(seed);
  for (int r = 0; r < count; ++r) {
    check.restore();
    // The callback adds what it damaged to this text and hands it to check.run, so a failure names
    // the round and the damage.
    std::string damage = "round " + std::to_string(r) + ", ";
    round(s, m, check, damage);
  }
}

}  // namespace

// Ninety rounds over three kinds give 30 each for command file, mesh and series file.
TEST(Fuzz, DamagedSetupCommandFilesMeshesAndSeriesFiles) {
  int kind = 0;
  rounds(SEED, 90, [&](const Scenario& s, Mutator& m, const Check& check, std::string& damage) {
    const std::string file = kind == 0 ? "model.json" : kind == 1 ? "channel.2dm" : "q.txt";
    s.write(file, m.text(s.read(file)));
    damage += "damaged " + file;
    // Only series.json names q.txt, so damage to that file has to go through the run that reads
    // it.
    if (kind == 2)
      check.run(safety::SETUP, {"-f", "series.json", "-o", "series.h5"}, damage, {"q.txt", "series.json"});
    else
      check.run(safety::SETUP, {"-f", "model.json"}, damage, {"channel.2dm"});
    kind = (kind + 1) % 3;
  });
}

TEST(Fuzz, DamagedSimulationCommandFilesAndSetupFiles) {
  // Every fourth round damages the command file, 20 of the 80, and the other 60 damage setup.h5.
  int round = 0;
  rounds(SEED + 1, 80, [&](const Scenario& s, Mutator& m, const Check& check, std::string& damage) {
    if (round++ % 4 == 0) {
      // Valid JSON keeps the run short: no end beyond 2 s.
      std::string text = m.text(s.read("simulation.json"));
      // With exceptions turned off a text that is not JSON comes back as discarded and is handed
      // to the program as it stands.
      const auto doc = nlohmann::json::parse(text, nullptr, false);
      // The order matters: each test makes the next lookup valid, as a key may only be read from a
      // constant object that has it.
      if (!doc.is_discarded() && doc.is_object() && doc.contains("SIMULATION") && doc["SIMULATION"].is_object() &&
          doc["SIMULATION"].contains("TIME") && doc["SIMULATION"]["TIME"].is_object()) {
        auto bounded = doc;
        bounded["SIMULATION"]["TIME"]["end"] = 2;
        text = bounded.dump();
      }
      s.write("simulation.json", text);
      damage += "damaged simulation.json: " + text.substr(0, 200);
    } else {
      // No step is taken: a failure can only come from a check, before results.h5 is touched.
      s.write("simulation.json", R"({"SIMULATION":{"TIME":{"start":0,"end":0,"out":0},"OUTPUT":["water_depth"]}})");
      damage += "setup.h5 " + m.hdf5(s / "setup.h5");
    }
    // No file is listed as untouchable here, since a successful simulation replaces results.h5.
    check.run(safety::SEQ, {"-f", "simulation.json", "-r", "setup.h5"}, damage);
  });
}

TEST(Fuzz, DamagedResultsFilesAndResultsCommandFiles) {
  int round = 0;
  rounds(SEED + 2, 60, [&](const Scenario& s, Mutator& m, const Check& check, std::string& damage) {
    // Every fifth round damages the command file, 12 of the 60, and the other 48 damage
    // results.h5.
    if (round++ % 5 == 0) {
      s.write("results.json", m.text(s.read("results.json")));
      damage += "damaged results.json";
    } else {
      damage += "results.h5 " + m.hdf5(s / "results.h5");
    }
    // The export only reads the results file, whatever it finds there.
    check.run(safety::RESULTS, {"-f", "results.json", "-r", "results.h5"}, damage, {"results.h5"});
  });
}
