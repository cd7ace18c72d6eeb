#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "api/IGraph.h"
#include "dataio/StagedFile.h"

namespace graph {

// Base of the JSON writers: holds the document and writes it with four-space indentation.
class JsonBase : public api::IJson {
 public:
  JsonBase() = default;
  ~JsonBase() override = default;

  void create(const std::string& name) override;
  void initJsonFile();
  void closeJsonFile(const std::string& name);
  void keep() override;

 protected:
  nlohmann::json document;

 private:
  std::unique_ptr<dataio::StagedFile> m_file;
};

}  // namespace graph
