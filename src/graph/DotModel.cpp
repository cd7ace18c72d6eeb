/*
 * Writes the model as a Graphviz digraph: nodes kind by kind, then structural edges, then dashed
 * links from kernels to their data, maps, parameters and variables. writeNodes keys each node id
 * by the component's H5 path, and both edge writers look their ends up there, so it must run
 * first. Output order matters too, since a node or edge default in the dot language holds for the
 * statements after it.
 */
#include "graph/DotModel.h"

#include <algorithm>
#include <iostream>

#include "model/Definitions.h"
#include "model/Relations.h"

namespace graph {

DotModel::DotModel(api::IModel* const& m) : DotBase(), model(m) {}

void DotModel::createGraph() {
  dotfile << "rankdir=TB;\n"
          << "size=\"6,4\";\n"
          << "ratio = fill;\n";
  const auto nodes = writeNodes();
  writeEdges(nodes);
  writeKernels(nodes);
}

// Writes one node and records its id twice: under key for the edge writers and in rank for the
// group's rank line. The shared counter keeps ids unique over all groups. Empty attributes leave a
// trailing comma in the list, which the dot grammar allows.
void DotModel::addNode(std::map<std::string, std::string>& nodes, const std::string& key, const std::string& label,
                       const std::string& attributes, int& counter, std::string& rank) {
  const std::string id = "n" + std::to_string(counter++);
  dotfile << id << " [label=\"" << label << "\"," << attributes << "];\n";
  rank += ";" + id;
  nodes[key] = id;
}

// constraint decides whether the edge takes part in ranking, visible whether it is drawn. Both
// true is the default and needs no attribute; true and false gives an edge that shapes the layout
// unseen.
void DotModel::addEdge(const std::string& from, const std::string& to, const bool& constraint, const bool& visible) {
  dotfile << from << " -> " << to;
  if (!constraint && visible) dotfile << " [constraint=false]";
  if (constraint && !visible) dotfile << " [style=invis]";
  if (!constraint && !visible) dotfile << " [constraint=false,style=invis]";
  dotfile << ";\n";
}

namespace {
std::string sizeAndType(int size, const std::string& type) {
  return " | { " + std::to_string(size) + " | " + type + " }";
}
}  // namespace

std::map<std::string, std::string> DotModel::writeNodes() {
  std::cout << " -> write nodes" << std::endl;
  dotfile << "node [style=\"filled,rounded\"];\n";
  std::map<std::string, std::string> nodes;
  int counter = 0;
  std::string rank;
  // Writes the defaults of one kind, then its nodes, then a line that ranks them together: ids n4
  // and n5 with "{rank = same" give "{rank = same;n4;n5}". rank is cleared first so that nodes of
  // the previous kind stay out.
  auto group = [&](const std::string& style, const char* rankLine, auto ids, auto makeNode) {
    dotfile << style << "\n";
    rank.clear();
    for (auto id : ids) makeNode(id);
    if (rankLine) dotfile << rankLine << rank << "}\n";
  };
  const auto& colour = colorMap;
  group("node [shape=record,fillcolor=" + colour.at("white") + "];", "{rank = source", model->getAggregates(),
        [&](model::AggregateID id) {
          api::IBase* c = model->getComponent(id);
          std::string paths;
          // Paths a and b become "a | b", one record field each below the aggregate's name.
          for (const std::string& p : model::Aggregate2CmdFilePaths.at(id)) paths += (paths.empty() ? "" : " | ") + p;
          addNode(nodes, c->getH5Path(), c->getName() + " | { " + paths + " }", "", counter, rank);
        });
  // No shape is set here, so kernels keep the record shape of the group before.
  group("node [fillcolor=" + colour.at("orange") + "];", "{rank = same", model->getKernels(), [&](model::KernelID id) {
    api::IBase* c = model->getComponent(id);
    addNode(nodes, c->getH5Path(), c->getName(), "", counter, rank);
  });
  group("node [shape=circle,fillcolor=" + colour.at("vermillion") + "];", "{rank = same", model->getSets(),
        [&](model::SetID id) {
          api::IBase* c = model->getComponent(id);
          addNode(nodes, c->getH5Path(), c->getName(), "", counter, rank);
        });
  group("node [shape=record,fillcolor=" + colour.at("bluishgreen") + "];", "{rank = same", model->getMaps(),
        [&](model::MapID id) {
          api::IBase* c = model->getComponent(id);
          addNode(nodes, c->getH5Path(), c->getName() + " | " + std::to_string(c->getSize()), "", counter, rank);
        });
  group("node [shape=record,fillcolor=" + colour.at("blue") + "];", "{rank = same", model->getDats(),
        [&](model::DataID id) {
          api::IBase* c = model->getComponent(id);
          const bool simulationOnly =
              std::find(model::DataSimulation.begin(), model::DataSimulation.end(), id) != model::DataSimulation.end();
          // Data listed in DataSimulation carry their own fillcolor, which overrides the group's
          // blue; the others pass no attribute and keep it.
          addNode(nodes, c->getH5Path(), c->getName() + sizeAndType(c->getSize(), model->getData(id)->getType()),
                  simulationOnly ? "fillcolor=" + colour.at("skyblue") : "", counter, rank);
        });
  // Without a rank line the layout places parameters by their edges alone.
  group("node [shape=record,fillcolor=" + colour.at("yellow") + "];", nullptr, model->getPars(),
        [&](model::ParameterID id) {
          api::IBase* c = model->getComponent(id);
          addNode(nodes, c->getH5Path(), c->getName() + sizeAndType(c->getSize(), model->getParameter(id)->getType()),
                  "", counter, rank);
        });
  group("node [shape=record,fillcolor=" + colour.at("reddishpurple") + "];", "{rank = same", model->getVars(),
        [&](model::VariableID id) {
          api::IBase* c = model->getComponent(id);
          addNode(nodes, c->getH5Path(), c->getName() + sizeAndType(c->getSize(), model->getVariable(id)->getType()),
                  "", counter, rank);
        });
  return nodes;
}

void DotModel::writeEdges(const std::map<std::string, std::string>& nodes) {
  std::cout << " -> write edges" << std::endl;
  auto path = [&](auto id) { return model->getComponent(id)->getH5Path(); };
  dotfile << "edge [arrowhead=diamond];\n";
  for (model::AggregateID a : model->getAggregates())
    for (model::KernelID k : model::Aggregate2Kernels.at(a)) addEdge(nodes.at(path(a)), nodes.at(path(k)), true, true);
  dotfile << "edge [arrowhead=diamond];\n";
  for (model::KernelID k : model->getKernels())
    addEdge(nodes.at(path(k)), nodes.at(path(model::Kernel2Set.at(k))), true, true);
  dotfile << "edge [arrowhead=normal];\n";
  // All sets share one rank, and ranking along set, map and mapped set would contradict that, so
  // these edges are drawn without a say in the layout.
  for (model::MapID m : model->getMaps()) {
    api::IMap* map = model->getMap(m);
    addEdge(nodes.at(path(map->getSet()->getID())), nodes.at(path(m)), false, true);
    addEdge(nodes.at(path(m)), nodes.at(map->getSetMapped()->getH5Path()), false, true);
  }
  dotfile << "edge [arrowhead=diamond];\n";
  for (model::DataID d : model->getDats())
    addEdge(nodes.at(path(model::Data2Set.at(d))), nodes.at(path(d)), true, true);
  // Invisible edges give the maps their rank instead: below the kernel and above the kernel's set.
  // A kernel without a row in Kernel2Maps adds none.
  for (model::KernelID k : model->getKernels()) {
    auto row = model::Kernel2Maps.find(k);
    if (row == model::Kernel2Maps.end()) continue;
    for (model::MapID m : row->second) {
      addEdge(nodes.at(path(k)), nodes.at(path(m)), true, false);
      addEdge(nodes.at(path(m)), nodes.at(model->getKernel(k)->getSet()->getH5Path()), true, false);
    }
  }
}

void DotModel::writeKernels(const std::map<std::string, std::string>& nodes) {
  std::cout << " -> write kernels" << std::endl;
  // The dashed style applies from here on, so the solid edges have to be written before.
  dotfile << "edge [style=dashed,arrowhead=odot];\n";
  // Works for each relation table whatever its id type; a kernel without a row simply has no links
  // of that kind.
  auto link = [&](model::KernelID k, const auto& table) {
    auto row = table.find(k);
    if (row == table.end()) return;
    for (auto id : row->second)
      addEdge(nodes.at(model->getComponent(k)->getH5Path()), nodes.at(model->getComponent(id)->getH5Path()), true,
              true);
  };
  for (model::KernelID k : model->getKernels()) {
    link(k, model::Kernel2Data);
    link(k, model::Kernel2Maps);
    link(k, model::Kernel2Parameters);
    link(k, model::Kernel2Variables);
  }
}

}  // namespace graph
