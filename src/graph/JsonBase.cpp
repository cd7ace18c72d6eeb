#include "graph/JsonBase.h"

#include <fstream>

namespace graph {

void JsonBase::create(const std::string& name) {
  initJsonFile();
  createJson();
  closeJsonFile(name);
}

void JsonBase::initJsonFile() { document = nlohmann::json::object(); }

void JsonBase::closeJsonFile(const std::string& name) {
  std::ofstream out(name + ".json", std::ios::out | std::ios::trunc);
  if (!out) return;
  out << document.dump(4) << "\n";
  out.flush();
}

}  // namespace graph
