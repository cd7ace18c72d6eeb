/*
 * Builds a JSON document in memory through the derived class's createJson and writes it in one go
 * to a staged file, which keep later commits.
 */
#include "graph/JsonBase.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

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
  // Without O_CREAT the open succeeds only if the staged file already exists.
  const int fd = ::open(m_file->path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  TORREX_CHECK(fd >= 0, "cannot write the JSON file <", name, ".json>: ", std::strerror(errno));
  const int error = dataio::writeAndClose(fd, document.dump(4) + "\n");
  TORREX_CHECK(error == 0, "cannot write the JSON file <", name, ".json>: ", std::strerror(error));
}

void JsonBase::keep() {
  if (m_file) m_file->commit();
}

}  // namespace graph
