#include "graph/JsonBase.h"

#include <fstream>

#include "frame/Check.h"

namespace graph {

void JsonBase::create(const std::string& name) {
  initJsonFile();
  createJson();
  closeJsonFile(name);
}

void JsonBase::initJsonFile() { document = nlohmann::json::object(); }

void JsonBase::closeJsonFile(const std::string& name) {
  m_file = std::make_unique<dataio::StagedFile>(name + ".json");
  std::ofstream out(m_file->path(), std::ios::out | std::ios::trunc);
  out << document.dump(4) << "\n";
  out.close();
  TORREX_CHECK(!out.fail(), "cannot write the JSON file <", name, ".json>");
}

void JsonBase::keep() {
  if (m_file) m_file->commit();
}

}  // namespace graph
