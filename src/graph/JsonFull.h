#pragma once
#include <map>
#include <string>

#include "api/IContent.h"
#include "api/IModel.h"
#include "graph/JsonBase.h"

namespace graph {

// One JSON document describing every model component and every setup content with its
// links in both directions; a content shares the entry of the component it stands for.
class JsonFull : public JsonBase {
 public:
  JsonFull(api::IModel* const& model, const std::map<setup::ContentID, api::IContent*>& contents);
  ~JsonFull() override = default;

  void createJson() override;
  void addNode(const std::string& key);
  void setProps(const std::string& section, const std::string& key, const std::string& name, const std::string& label,
                const std::string& description);
  void setNodeProps(const std::string& key, const std::string& h5path, const std::string& datatype,
                    const int& dimension);
  void addLink(const std::string& section, const std::string& from, const std::string& to);
  void cleanup();

 private:
  bool isEmpty(const std::string& key);
  api::IModel* model;
  const std::map<setup::ContentID, api::IContent*>& contents;
};

}  // namespace graph
