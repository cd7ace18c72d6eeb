#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "api/IGraph.h"

namespace graph {

// Base of the JSON writers: holds the document and writes it with four-space indentation.
class JsonBase : public api::IJson {
 public:
  JsonBase() = default;
  ~JsonBase() override = default;

  void create(const std::string& name) override;
  void initJsonFile();
  void closeJsonFile(const std::string& name);

 protected:
  nlohmann::json document;
};

}  // namespace graph
