#include "graph/Graph.h"

#include <iostream>
#include <memory>

#include "graph/DotContent.h"
#include "graph/DotModel.h"
#include "graph/JsonFull.h"

namespace graph {

Graph* Graph::instance = nullptr;

Graph* Graph::getInstance(api::IModel* model, std::map<setup::ContentID, api::IContent*> contents) {
  if (!instance) instance = new Graph(model, std::move(contents));
  return instance;
}

Graph::Graph(api::IModel* m, std::map<setup::ContentID, api::IContent*> map) : model(m), contents(std::move(map)) {}

Graph::~Graph() {
  if (instance == this) instance = nullptr;
}

void Graph::invoke() {
  std::cout << " -> plotting the content graph ..." << std::endl;
  std::unique_ptr<api::IDot> content(Factory::createDotContent(contents));
  content->plot("SetupContents", true);
  content.reset();
  std::cout << " -> plotting the model components graph ..." << std::endl;
  std::unique_ptr<api::IDot> components(Factory::createDotModel(model));
  components->plot("ModelComponents", true);
  components.reset();
  std::cout << " -> creating the full json file ..." << std::endl;
  std::unique_ptr<api::IJson> json(Factory::createJsonFull(model, contents));
  json->create("QZv3Data");
}

api::IDot* Factory::createDotContent(const std::map<setup::ContentID, api::IContent*>& contents) {
  return new DotContent(contents);
}

api::IDot* Factory::createDotModel(api::IModel* model) { return new DotModel(model); }

api::IJson* Factory::createJsonFull(api::IModel* model, const std::map<setup::ContentID, api::IContent*>& contents) {
  return new JsonFull(model, contents);
}

}  // namespace graph
