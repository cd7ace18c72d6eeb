#pragma once
// Setup command files of morphological scenarios: a hydraulic model with Manning friction
// and a bed of one grain size under a bedload formula, which each test changes where it
// needs to.
#include <nlohmann/json.hpp>
#include <string>

#include "common/RunProcess.h"

namespace morphtest {

using nlohmann::json;

inline json morphologyModel(const std::string& meshFile = "mesh.2dm") {
  json m = json::parse(R"({"SETUP":{"simulation_name":"morphology","DOMAIN":{
    "PHYSICAL_PROPERTIES":{"gravity":9.81},
    "VELMARO_2D":{
      "GEOMETRY":{"REGIONDEF":[{"name":"upper","index":[1]},{"name":"lower","index":[2]}]},
      "HYDRAULICS":{
        "PARAMETER":{"CFL":0.8,"minimum_water_depth":0.001,"fluid_density":1000.0,"max_time_step":10.0,
                     "safe_mode":"off"},
        "INITIAL":{"type":"dry"},
        "FRICTION":{"type":"manning","default_friction":0.025}},
      "MORPHOLOGY":{
        "PARAMETER":{"morphodynamic_start":0.0,"sediment_porosity":0.4,"sediment_density":2650.0},
        "INITIAL":{"type":"mesh"},
        "BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[0.002]}},
        "BEDLOAD":{"FORMULA":{"type":"MPM","factor":1.0}}}}}}})");
  m["SETUP"]["DOMAIN"]["VELMARO_2D"]["GEOMETRY"]["mesh_file"] = meshFile;
  return m;
}

inline json& velmaro(json& model) { return model["SETUP"]["DOMAIN"]["VELMARO_2D"]; }
inline json& hydraulics(json& model) { return velmaro(model)["HYDRAULICS"]; }
inline json& morphology(json& model) { return velmaro(model)["MORPHOLOGY"]; }

// Regions "upper" (material 1) and "lower" (material 2), each with its initial surface or depth.
inline void initialRegions(json& model, const json& upper, const json& lower) {
  json u = upper, l = lower;
  u["region_name"] = "upper";
  l["region_name"] = "lower";
  for (json* r : {&u, &l}) {
    if (!r->contains("u")) (*r)["u"] = 0.0;
    if (!r->contains("v")) (*r)["v"] = 0.0;
  }
  hydraulics(model)["INITIAL"] = {{"type", "region_defined"}, {"regions", {u, l}}};
}

inline void writeCommandFiles(const std::string& dir, const json& model, const json& simulation) {
  testutil::writeFile(dir + "/model.json", model.dump());
  testutil::writeFile(dir + "/simulation.json", simulation.dump());
}

inline json simulationFile(double end, double out, const json& outputs) {
  return {{"SIMULATION", {{"TIME", {{"start", 0.0}, {"end", end}, {"out", out}}}, {"OUTPUT", outputs}}}};
}

}  // namespace morphtest
