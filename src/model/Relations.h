#pragma once
// Constant relations between components: which kernels an aggregate holds, what a
// kernel runs on and reads, where data, maps and outputs live.
#include <map>
#include <utility>
#include <vector>

#include "api/ModelIDs.h"

namespace model {

extern const std::map<AggregateID, std::vector<KernelID>> Aggregate2Kernels;
extern const std::map<KernelID, SetID> Kernel2Set;
extern const std::map<KernelID, std::vector<DataID>> Kernel2Data;
// Data a kernel uses only when the model holds them for another reason.
extern const std::map<KernelID, std::vector<DataID>> Kernel2OptionalData;
extern const std::map<KernelID, DataID> Kernel2SolutionData;
extern const std::map<KernelID, std::vector<MapID>> Kernel2Maps;
extern const std::map<KernelID, std::vector<ParameterID>> Kernel2Parameters;
extern const std::map<KernelID, std::vector<VariableID>> Kernel2Variables;
extern const std::map<DataID, SetID> Data2Set;
// Source set first, target set second.
extern const std::map<MapID, std::pair<SetID, SetID>> Map2Sets;
extern const std::map<OutputID, SetID> Output2Set;
// (data array, value index within an element) per output column, in column order.
extern const std::map<OutputID, std::vector<std::pair<DataID, int>>> Output2DataColumns;

}  // namespace model
