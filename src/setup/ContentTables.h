#pragma once
// The constant tables that shape the content graph: what each content is, what it
// needs, and which model component it computes.
#include <map>
#include <string>
#include <vector>

#include "api/ContentID.h"
#include "api/ModelIDs.h"

namespace setup {

extern const std::map<ContentID, std::string> ContentDescription;
// Contents that stand for no model component: their name, width and type.
extern const std::map<ContentID, Property> TempContentProps;
// Parents a content cannot do without, in the order they enter the graph.
extern const std::map<ContentID, std::vector<ContentID>> ContentDependencies;
// Parents a content waits for only when the graph holds them anyway.
extern const std::map<ContentID, std::vector<ContentID>> ContentDependenciesRelaxed;

extern const std::map<model::SetID, ContentID> Set2Content;
extern const std::map<model::DataID, ContentID> Data2Content;
extern const std::map<model::MapID, ContentID> Map2Content;
extern const std::map<model::ParameterID, ContentID> Parameter2Content;
extern const std::map<model::KernelID, ContentID> Kernel2Content;

}  // namespace setup
