/*
 * Builds one JSON object whose entries describe model components and setup contents, each with a
 * component section, a content section and shared properties. createJson walks the model kind by
 * kind and then the contents. addLink may meet a key before its own turn and then makes a blank
 * entry that setProps fills later. cleanup runs last and nulls the sections that stayed unnamed.
 */
#include "graph/JsonFull.h"

#include "api/IBase.h"
#include "model/Relations.h"

namespace graph {

using nlohmann::json;

// The contents map is held by reference, so it must outlive this object.
JsonFull::JsonFull(api::IModel* const& m, const std::map<setup::ContentID, api::IContent*>& map)
    : model(m), contents(map) {}

// Looking up with [] inserts a missing key as null, so the key exists after this call; callers
// follow an empty result with addNode.
bool JsonFull::isEmpty(const std::string& key) {
  const json& entry = document[key];
  return entry.is_null() || (entry.is_object() && entry.empty()) || (entry.is_array() && entry.empty());
}

// The section is copied into both places, so component and content fill up independently. The
// empty name marks a section as unused until setProps names it.
void JsonFull::addNode(const std::string& key) {
  const json section = {
      {"name", ""}, {"label", ""}, {"description", ""}, {"parents", json::array()}, {"children", json::array()}};
  document[key] = {{"component", section},
                   {"content", section},
                   {"properties", {{"h5path", ""}, {"datatype", ""}, {"dimension", 0}}}};
}

// Adds a node only for an empty entry. One made by an earlier addLink is kept, because replacing
// it would lose the links already gathered.
void JsonFull::setProps(const std::string& section, const std::string& key, const std::string& name,
                        const std::string& label, const std::string& description) {
  if (isEmpty(key)) addNode(key);
  json& s = document[key][section];
  s["name"] = name;
  s["label"] = label;
  s["description"] = description;
}

// Call it after setProps: on a missing key it would create an entry with properties only, which
// isEmpty no longer reports, so addNode would not supply the two sections.
void JsonFull::setNodeProps(const std::string& key, const std::string& h5path, const std::string& datatype,
                            const int& dimension) {
  json& p = document[key]["properties"];
  p["h5path"] = h5path;
  p["datatype"] = datatype;
  p["dimension"] = dimension;
}

// Stores the link at both ends: from a to b puts b into a's children and a into b's parents.
// Repeated calls add repeated entries.
void JsonFull::addLink(const std::string& section, const std::string& from, const std::string& to) {
  if (isEmpty(from)) addNode(from);
  document[from][section]["children"].push_back(to);
  if (isEmpty(to)) addNode(to);
  document[to][section]["parents"].push_back(from);
}

// A component that no content matches ends with "content": null. Run earlier, this would also null
// sections still waiting for their name.
void JsonFull::cleanup() {
  for (auto& entry : document.items())
    for (const char* section : {"component", "content"})
      if (entry.value()[section]["name"] == "") entry.value()[section] = nullptr;
}

void JsonFull::createJson() {
  const std::string C = "component";
  auto path = [&](auto id) { return model->getComponent(id)->getH5Path(); };
  auto links = [&](const std::string& key, model::KernelID k, const auto& table) {
    auto row = table.find(k);
    if (row == table.end()) return;
    for (auto id : row->second) addLink(C, key, path(id));
  };
  for (model::AggregateID id : model->getAggregates()) {
    api::IBase* c = model->getComponent(id);
    // Aggregates use their name as key and leave h5path empty; the other components use their H5
    // path as key.
    const std::string key = c->getName();
    setProps(C, key, c->getName(), "aggregate", c->getDescription());
    setNodeProps(key, "", "", 0);
    for (model::KernelID k : model::Aggregate2Kernels.at(id)) addLink(C, key, path(k));
  }
  for (model::KernelID id : model->getKernels()) {
    api::IBase* c = model->getComponent(id);
    const std::string key = c->getH5Path();
    setProps(C, key, c->getName(), "kernel", c->getDescription());
    setNodeProps(key, key, "", 0);
    addLink(C, key, path(model::Kernel2Set.at(id)));
    links(key, id, model::Kernel2Data);
    links(key, id, model::Kernel2Maps);
    links(key, id, model::Kernel2Parameters);
    links(key, id, model::Kernel2Variables);
  }
  for (model::SetID id : model->getSets()) {
    api::IBase* c = model->getComponent(id);
    setProps(C, c->getH5Path(), c->getName(), "set", c->getDescription());
    setNodeProps(c->getH5Path(), c->getH5Path(), "", c->getSize());
  }
  for (model::MapID id : model->getMaps()) {
    api::IBase* c = model->getComponent(id);
    const std::string key = c->getH5Path();
    setProps(C, key, c->getName(), "map", c->getDescription());
    setNodeProps(key, key, "", c->getSize());
    api::IMap* map = model->getMap(id);
    addLink(C, path(map->getSet()->getID()), key);
    addLink(C, key, map->getSetMapped()->getH5Path());
  }
  for (model::DataID id : model->getDats()) {
    api::IBase* c = model->getComponent(id);
    const std::string key = c->getH5Path();
    setProps(C, key, c->getName(), "data", c->getDescription());
    setNodeProps(key, key, model->getData(id)->getType(), c->getSize());
    addLink(C, path(model::Data2Set.at(id)), key);
  }
  for (model::ParameterID id : model->getPars()) {
    api::IBase* c = model->getComponent(id);
    setProps(C, c->getH5Path(), c->getName(), "parameter", c->getDescription());
    setNodeProps(c->getH5Path(), c->getH5Path(), model->getParameter(id)->getType(), c->getSize());
  }
  for (model::VariableID id : model->getVars()) {
    api::IBase* c = model->getComponent(id);
    setProps(C, c->getH5Path(), c->getName(), "variable", c->getDescription());
    setNodeProps(c->getH5Path(), "", model->getVariable(id)->getType(), c->getSize());
  }
  for (auto& entry : contents) {
    api::IContent* content = entry.second;
    // A content whose name equals a component's H5 path lands in that component's entry: it fills
    // the content section and overwrites the shared properties.
    const std::string key = content->getName();
    api::IBase* component = content->getModelComponent();
    setProps("content", key, key, component ? "content" : "temp-content", content->getDescription());
    setNodeProps(key, component ? component->getH5Path() : "", content->getTypeString(),
                 static_cast<int>(content->getSize()));
    for (auto& parent : content->getParents()) addLink("content", parent.second->getName(), key);
  }
  cleanup();
}

}  // namespace graph
