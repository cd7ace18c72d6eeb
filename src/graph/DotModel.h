/*
 * Declares the graph writer for the whole model, whose node map, filled by writeNodes, feeds the
 * two edge writers.
 */
#pragma once
#include <map>
#include <string>

#include "api/IModel.h"
#include "graph/DotBase.h"

namespace graph {

// Draws the model: its components grouped by kind, with the relations between them.
class DotModel : public DotBase {
 public:
  explicit DotModel(api::IModel* const& model);
  ~DotModel() override = default;

  void createGraph() override;
  std::map<std::string, std::string> writeNodes();
  void writeEdges(const std::map<std::string, std::string>& nodes);
  void writeKernels(const std::map<std::string, std::string>& nodes);
  void addNode(std::map<std::string, std::string>& nodes, const std::string& key, const std::string& label,
               const std::string& attributes, int& counter, std::string& rank);
  // Takes node ids such as n3, not component paths.
  void addEdge(const std::string& from, const std::string& to, const bool& constraint, const bool& visible);

 private:
  // Borrowed: the destructor leaves it alone, so the model must stay alive while the graph is
  // drawn.
  api::IModel* model;
};

}  // namespace graph
