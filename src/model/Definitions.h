#pragma once
// Constant definition tables of every component kind: description text and
// property row per id, plus the lists that flag components.
#include <map>
#include <string>
#include <vector>

#include "api/ModelIDs.h"
#include "model/OutputOperation.h"

namespace model {

extern const std::map<AggregateID, std::string> AggregateDescription;
extern const std::map<AggregateID, Property> AggregateProps;
extern const std::map<SetID, std::string> SetDescription;
extern const std::map<SetID, Property> SetProps;
extern const std::map<KernelID, std::string> KernelDescription;
extern const std::map<KernelID, Property> KernelProps;
extern const std::map<DataID, std::string> DataDescription;
extern const std::map<DataID, Property> DataProps;
extern const std::map<MapID, std::string> MapDescription;
extern const std::map<MapID, Property> MapProps;
extern const std::map<ParameterID, std::string> ParameterDescription;
extern const std::map<ParameterID, Property> ParameterProps;
extern const std::map<VariableID, std::string> VariableDescription;
extern const std::map<VariableID, Property> VariableProps;
extern const std::map<OutputID, std::string> OutputDescription;
extern const std::map<OutputID, Property> OutputProps;

// Command-file paths that must all be present for an aggregate to join a model.
extern const std::map<AggregateID, std::vector<std::string>> Aggregate2CmdFilePaths;

// Data the simulation makes itself (not in the setup file), data only the setup writes.
extern const std::vector<DataID> DataSimulation;
extern const std::vector<DataID> DataSetup;
extern const std::vector<ParameterID> ParameterSimulation;
extern const std::vector<ParameterID> ParameterSetup;
extern const std::vector<VariableID> VariableSimulation;
// Outputs whose values the kernels track over the whole run.
extern const std::vector<OutputID> OutputTracking;
// Formulas of the outputs that have any, one per output component.
extern const std::map<OutputID, std::vector<OutputOperation>> Output2Operations;

}  // namespace model
