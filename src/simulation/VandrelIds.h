#pragma once
// Short names of the model's ids for the members of the domain that build loops.
#include "api/ModelIDs.h"

namespace simulation {
namespace ids {

using D = model::DataID;
using K = model::KernelID;
using M = model::MapID;
using P = model::ParameterID;
using S = model::SetID;

// Slot of a parameter in the constant blocks.
constexpr int slot(P id) { return static_cast<int>(id); }

}  // namespace ids
}  // namespace simulation
