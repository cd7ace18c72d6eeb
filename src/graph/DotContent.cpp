/*
 * Writes each setup content as a record node and draws an arrow to it from each parent. The base
 * class calls createGraph between opening and closing the dot file. writeNodes gives each content
 * an id and returns the name-to-id map that writeEdges needs for the ends of its arrows.
 */
#include "graph/DotContent.h"

#include <iostream>

#include "api/IBase.h"
#include "frame/Check.h"
#include "model/Kernel.h"

namespace graph {

DotContent::DotContent(const std::map<setup::ContentID, api::IContent*>& map) : DotBase(), contents(map) {}

void DotContent::createGraph() {
  dotfile << "rankdir=TB;\n"
          << "size=\"6,4\";\n"
          << "ratio = fill;\n";
  writeEdges(writeNodes());
}

std::map<std::string, std::string> DotContent::writeNodes() {
  std::cout << " -> write nodes" << std::endl;
  dotfile << "node [shape=record,style=\"filled,rounded\"];\n";
  std::map<std::string, std::string> nodes;
  int counter = 0;
  for (auto& entry : contents) {
    api::IContent* cont = entry.second;
    std::string label = "{ ";
    // A kernel plan must have a model component, since its label is built from that component's
    // name and not from its own.
    if (cont->isKernelPlan()) {
      label += model::Kernel::kernelTimingPath + "/" + cont->getModelComponent()->getName();
    } else {
      TORREX_CHECK(cont->getName().size() > 0, "no properties defined for content <", setup::idNumber(cont->getID()),
                   ">");
      label += cont->getName();
    }
    label += " | { ";
    if (cont->getType() == DataType::INTEGER) label += "int";
    if (cont->getType() == DataType::DOUBLE) label += "double";
    // A DOUBLE content "a/b" of size 100 ends as "{ a/b | { double | 100 } }"; the inner braces
    // turn the field direction, so type and size stand side by side.
    label += " | " + std::to_string(cont->getSize()) + " } }";
    const std::string colour = cont->getModelComponent() ? "grey" : "white";
    const std::string id = "n" + std::to_string(counter++);
    dotfile << id << " [label=\"" << label << "\",fillcolor=\"" << colour << "\"];\n";
    nodes[cont->getName()] = id;
  }
  return nodes;
}

void DotContent::writeEdges(const std::map<std::string, std::string>& nodes) {
  std::cout << " -> write edges" << std::endl;
  for (auto& entry : contents) {
    const std::string& to = nodes.at(entry.second->getName());
    // at throws for an unknown name, so the contents must include the parents of their entries.
    for (auto& parent : entry.second->getParents())
      dotfile << nodes.at(parent.second->getName()) << " -> " << to << ";\n";
  }
}

}  // namespace graph
