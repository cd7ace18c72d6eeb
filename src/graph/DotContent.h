#pragma once
#include <map>
#include <string>

#include "api/IContent.h"
#include "graph/DotBase.h"

namespace graph {

// Draws the setup contents as a dependency graph: one record per content, arrows from
// each parent to the content that needs it.
class DotContent : public DotBase {
 public:
  explicit DotContent(const std::map<setup::ContentID, api::IContent*>& contents);
  ~DotContent() override = default;

  void createGraph() override;
  std::map<std::string, std::string> writeNodes();
  void writeEdges(const std::map<std::string, std::string>& nodes);

 private:
  std::map<setup::ContentID, api::IContent*> contents;
};

}  // namespace graph
