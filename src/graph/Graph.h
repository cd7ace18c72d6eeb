#pragma once
#include <map>
#include <string>
#include <vector>

#include "api/IContent.h"
#include "api/IGraph.h"
#include "api/IModel.h"

namespace graph {

// The graph-mode singleton: draws the content and model graphs and writes the JSON dump.
class Graph : public api::IGraph {
 public:
  static Graph* getInstance(api::IModel* model, std::map<setup::ContentID, api::IContent*> contents);
  Graph(api::IModel* model, std::map<setup::ContentID, api::IContent*> contents);
  ~Graph() override;

  void invoke() override;
  // The files invoke writes into the working directory.
  static const std::vector<std::string>& outputFiles();

 private:
  static Graph* instance;
  api::IModel* model;
  std::map<setup::ContentID, api::IContent*> contents;
};

// Makes the three writers; the caller deletes them.
class Factory {
 public:
  static api::IDot* createDotContent(const std::map<setup::ContentID, api::IContent*>& contents);
  static api::IDot* createDotModel(api::IModel* model);
  static api::IJson* createJsonFull(api::IModel* model, const std::map<setup::ContentID, api::IContent*>& contents);
};

}  // namespace graph
