// Benchmark of an edit in the setup tree of a large model: a model of about 12,000 tree
// items (regions with their index, initial state and friction) is loaded into the setup
// item model, and single values are committed as the value editor commits them. Prints
// the time of one commit, in the model alone and with the tree shown fully expanded
// (the model's validation and news plus the view's response), beside the load average;
// the processor time of the commits tells how much of the wall time other work took.
//
//   bench_tree_edit [regions] [commits]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QTreeView>

#include <nlohmann/json.hpp>

#include "gui/TreeTestSupport.h"
#include "gui/tree/ExtendedTreeView.h"
#include "gui/tree/SetupItemModel.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The river example's model with `regions` regions, each with its cells, an initial
// state and a friction value: 12 tree items per region.
json largeModel(int regions) {
  json regiondef = json::array();
  json initial = json::array();
  json friction = json::array();
  for (int k = 0; k < regions; ++k) {
    const std::string name = "region_" + std::to_string(k);
    regiondef.push_back({{"name", name}, {"index", {k + 1}}});
    initial.push_back({{"region_name", name}, {"u", 0.0}, {"v", 0.0}, {"h", 0.5}});
    friction.push_back({{"region_name", name}, {"friction", 0.03}});
  }
  return {
      {"SETUP",
       {{"simulation_name", "benchmark"},
        {"DOMAIN",
         {{"PHYSICAL_PROPERTIES", {{"gravity", 9.81}}},
          {"VELMARO_2D",
           {{"GEOMETRY",
             {{"mesh_file", "river.2dm"},
              {"REGIONDEF", regiondef},
              {"STRINGDEF",
               {{{"name", "inflow"}, {"upstream_direction", "left"}},
                {{"name", "outflow"}, {"upstream_direction", "left"}}}}}},
            {"HYDRAULICS",
             {{"PARAMETER",
               {{"CFL", 0.9}, {"minimum_water_depth", 0.01}, {"fluid_density", 1000.0}, {"max_time_step", 10.0}}},
              {"INITIAL", {{"type", "region_defined"}, {"regions", initial}}},
              {"FRICTION", {{"type", "manning"}, {"default_friction", 0.03}, {"regions", friction}}},
              {"BOUNDARY",
               {{"STANDARD",
                 {{{"name", "upstream"},
                   {"string_name", "inflow"},
                   {"type", "uniform_in"},
                   {"discharge", 50.0},
                   {"slope", 0.001}},
                  {{"name", "downstream"}, {"string_name", "outflow"}, {"type", "uniform_out"}, {"slope", 0.001}}}}}},
              {"FLOOD", {{"tracking_timestep", 1.0}}}}}}}}}}}};
}

int countItems(const QAbstractItemModel& model, const QModelIndex& parent) {
  int count = 0;
  for (int row = 0; row < model.rowCount(parent); ++row) count += 1 + countItems(model, model.index(row, 0, parent));
  return count;
}

struct Figures {
  double mean = 0.0;
  double worst = 0.0;
  double cpuMean = 0.0;
};

double cpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec * 1e-6;
}

// Commits `commits` values alternately into the given items (each value differs from the
// one before, one of them invalid), letting the event loop run after each commit when
// `settle` is set; returns the times in milliseconds.
Figures commit(gui::JsonItemModel& model, const std::vector<QModelIndex>& items, int commits, bool settle) {
  std::vector<double> times;
  const QStringList values = {"0.5", "-1", "0.25", "0.125"};
  const double cpuStart = cpuMilliseconds();
  for (int k = 0; k < commits; ++k) {
    const QModelIndex& item = items[static_cast<std::size_t>(k) % items.size()];
    const auto start = Clock::now();
    model.setData(item, values[k % values.size()], Qt::EditRole);
    if (settle) QCoreApplication::processEvents();
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Figures figures;
  figures.cpuMean = (cpuMilliseconds() - cpuStart) / commits;
  for (double t : times) figures.mean += t / static_cast<double>(times.size());
  figures.worst = *std::max_element(times.begin(), times.end());
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int regions = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int commits = argc > 2 ? std::atoi(argv[2]) : 20;

  gui::SetupItemModel model(nullptr);
  const auto loadStart = Clock::now();
  model.setJSON(largeModel(regions));
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - loadStart).count();
  const QString hydraulics = "SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/";
  const std::vector<QModelIndex> items = {
      guitest::itemAt(model, hydraulics + "PARAMETER/CFL", 1),
      guitest::itemAt(model, hydraulics + QString("FRICTION/regions/[%1]/friction").arg(regions / 2), 1)};
  for (const QModelIndex& item : items)
    if (!item.isValid()) {
      std::fprintf(stderr, "bench_tree_edit: an edited item is missing\n");
      return 1;
    }

  double load[3];
  if (getloadavg(load, 3) < 1) load[0] = -1.0;
  std::printf("tree edit: %d items, document loaded in %.1f ms, load average %.2f\n", countItems(model, QModelIndex()),
              loadMs, load[0]);
  const Figures alone = commit(model, items, commits, false);
  std::printf("  one commit, model alone:             mean %7.2f ms, worst %7.2f ms, processor %7.2f ms\n", alone.mean,
              alone.worst, alone.cpuMean);

  gui::ExtendedTreeView tree(nullptr);
  tree.setModel(&model);
  tree.resize(1200, 800);
  tree.show();
  tree.expandAll();
  QCoreApplication::processEvents();
  // The first news after showing makes the view measure every row above the edited
  // items once: a cost of showing the expanded tree, not of an edit.
  commit(model, items, 1, true);
  const Figures shown = commit(model, items, commits, true);
  std::printf(
      "  one commit, tree shown and expanded: mean %7.2f ms, worst %7.2f ms, processor %7.2f ms (aim: below 100 ms)\n",
      shown.mean, shown.worst, shown.cpuMean);
  return 0;
}
