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

const std::vector<std::string>& Graph::outputFiles() {
  static const std::vector<std::string> files = {"SetupContents.pdf", "ModelComponents.pdf", "QZv3Data.json"};
  return files;
}

void Graph::invoke() {
  // Each writer draws under a temporary name; the three files take their places only when
  // the last one is done, so that a failed run leaves the files of an earlier one.
  // The writers append the extension themselves.
  const auto stem = [](int k) { return outputFiles()[k].substr(0, outputFiles()[k].rfind('.')); };
  std::cout << " -> plotting the content graph ..." << std::endl;
  std::unique_ptr<api::IDot> content(Factory::createDotContent(contents));
  content->plot(stem(0), true);
  std::cout << " -> plotting the model components graph ..." << std::endl;
  std::unique_ptr<api::IDot> components(Factory::createDotModel(model));
  components->plot(stem(1), true);
  std::cout << " -> creating the full json file ..." << std::endl;
  std::unique_ptr<api::IJson> json(Factory::createJsonFull(model, contents));
  json->create(stem(2));
  content->keep();
  components->keep();
  json->keep();
}

api::IDot* Factory::createDotContent(const std::map<setup::ContentID, api::IContent*>& contents) {
  return new DotContent(contents);
}

api::IDot* Factory::createDotModel(api::IModel* model) { return new DotModel(model); }

api::IJson* Factory::createJsonFull(api::IModel* model, const std::map<setup::ContentID, api::IContent*>& contents) {
  return new JsonFull(model, contents);
}

}  // namespace graph
