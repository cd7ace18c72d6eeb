#pragma once
// A hump of sand migrating under a steady flow, against its characteristic solution: a
// frictionless channel of 1000 m carries 10 m2/s under a surface at 10 m over a bed with a
// sin^2 hump of 1 m over 200 m in its middle. Under the GRASS-like rate A u^3 each bed level
// z travels at 3 A q^3 / ((1 - p) (H - z)^4), so the crest moves at that speed for z = 1
// until a shock forms. The channel is one cell wide; sediment enters at the transport
// capacity of the inflow and leaves where the bed at the outflow rises above its level.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "morphology/Model.h"
#include "morphology/ObservedDomain.h"
#include "morphology/Scenario.h"

namespace morphtest {

struct ExnerFigures {
  double crestShift = 0.0;     // crest displacement of the run (m)
  double expectedShift = 0.0;  // characteristic solution (m)
  double volumeError = 0.0;    // |bed volume + volume out - initial bed volume| / initial bed volume
  double entered = 0.0;        // bed volume that entered through the boundaries (m3)
  double left = 0.0;           // bed volume that left through them (m3)
  double feed = 0.0;           // bed volume that the capacity of the undisturbed flow carries in that time (m3)
  long steps = 0;
  double seconds = 0.0;  // wall time of the time loop
};

struct ExnerHump {
  double coefficient = 0.001;  // A of A u^3 (s2/m)
  double end = 20000.0;        // s
  double cell = 2.0;           // cell length along the channel (m)
  double cfl = 0.9;
  // Sediment enters at the inflow and leaves at the outflow; without, the reach holds its
  // sediment behind walls.
  bool sedimentBoundaries = true;
  static constexpr double LENGTH = 1000.0, WIDTH = 5.0, DISCHARGE = 10.0, SURFACE = 10.0, POROSITY = 0.4;
  static constexpr double PI = 3.14159265358979323846;
  static constexpr double HUMP_START = 400.0, HUMP_LENGTH = 200.0, HUMP_HEIGHT = 1.0;

  static double bed(double x) {
    if (x < HUMP_START || x > HUMP_START + HUMP_LENGTH) return 0.0;
    const double s = std::sin(PI * (x - HUMP_START) / HUMP_LENGTH);
    return HUMP_HEIGHT * s * s;
  }

  // Crest of the bed: a parabola through the cells within two cell lengths of the highest.
  double crest(const Mesh2dm& mesh, const std::vector<double>& z) const {
    const int top = static_cast<int>(std::max_element(z.begin(), z.end()) - z.begin());
    double s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};  // sums of x^k and z x^k about the top
    for (int c = 0; c < mesh.cells(); ++c) {
      const double x = mesh.centroidX(c) - mesh.centroidX(top);
      if (std::fabs(x) > 2 * cell) continue;
      double p = 1.0;
      for (int k = 0; k < 5; ++k, p *= x) {
        s[k] += p;
        if (k < 3) t[k] += z[c] * p;
      }
    }
    // Normal equations of z = a + b x + c x^2.
    const double m[3][3] = {{s[0], s[1], s[2]}, {s[1], s[2], s[3]}, {s[2], s[3], s[4]}};
    const auto det = [](const double(&a)[3][3]) {
      return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
             a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double mb[3][3], mc[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        mb[i][j] = j == 1 ? t[i] : m[i][j];
        mc[i][j] = j == 2 ? t[i] : m[i][j];
      }
    return mesh.centroidX(top) - det(mb) / (2.0 * det(mc));
  }

  // The channel in `dir`: mesh, command files and setup file, the flow started steady (the
  // discharge everywhere under the level surface). False when the setup program failed.
  bool prepare(const TempDir& dir, Mesh2dm& mesh) const {
    const int nx = static_cast<int>(std::lround(LENGTH / cell));
    mesh = channel(
        nx, 1, LENGTH / nx, WIDTH, [](double x, double) { return bed(x); },
        [](double x, double) { return x < LENGTH / 2 ? 1 : 2; });
    mesh.write(dir / "mesh.2dm");
    json model = morphologyModel();
    velmaro(model)["GEOMETRY"]["STRINGDEF"] = {{{"name", "inflow"}, {"upstream_direction", "left"}},
                                               {{"name", "outflow"}, {"upstream_direction", "left"}}};
    json& hyd = hydraulics(model);
    hyd.erase("FRICTION");
    hyd["PARAMETER"]["CFL"] = cfl;
    hyd["PARAMETER"]["safe_mode"] = "on";
    initialRegions(model, {{"wse", SURFACE}}, {{"wse", SURFACE}});
    // A subcritical Froude inflow takes the depth of its cell: no friction needed.
    hyd["BOUNDARY"]["STANDARD"] = {{{"name", "in"},
                                    {"string_name", "inflow"},
                                    {"type", "froude_in"},
                                    {"discharge", DISCHARGE * WIDTH},
                                    {"froude_number", 0.1}},
                                   {{"name", "out"},
                                    {"string_name", "outflow"},
                                    {"type", "zhydrograph"},
                                    {"wse", SURFACE},
                                    {"inflowPossible", "true"}}};
    json& mor = morphology(model);
    mor["PARAMETER"]["sediment_porosity"] = POROSITY;
    mor["BEDMATERIAL"]["GRAIN_CLASS"]["diameters"] = {0.001};
    mor["BEDLOAD"]["FORMULA"] = {{"type", "GRASS_like"},
                                 {"factor", 1.0},
                                 {"coefficient", coefficient},
                                 {"exponent", 3.0},
                                 {"critical_value", 0.0}};
    if (sedimentBoundaries)
      mor["BEDLOAD"]["BOUNDARY"]["STANDARD"] = {
          {{"name", "feed"}, {"string_name", "inflow"}, {"type", "transport_capacity"}, {"boundary_factor", 1.0}},
          {{"name", "spill"},
           {"string_name", "outflow"},
           {"type", "equilibrium_out"},
           {"reference_bed_elevation", 0.0}}};
    writeCommandFiles(dir.path, model, simulationFile(end, end, json::array({"bottom_elevation"})));
    if (runSetup(dir.path).status != 0) return false;
    std::vector<std::vector<double>> state(mesh.cells(), std::vector<double>{SURFACE, DISCHARGE, 0.0});
    patchSetup(dir.path, "CellsAll/HydState", state);
    return true;
  }

  ExnerFigures run() const {
    TempDir dir;
    Mesh2dm mesh;
    ExnerFigures f;
    if (!prepare(dir, mesh)) return f;
    ObservedDomain domain(dir / "simulation.json", dir / "setup.h5");
    const auto bedVolume = [&mesh](const ObservedDomain& d) {
      double v = 0.0;
      for (int c = 0; c < mesh.cells(); ++c)
        v += static_cast<double>(d.value(model::DataID::CellsAll_BottomEl, c)) * mesh.area(c);
      return v;
    };
    double v0 = -1.0;
    domain.after(model::KernelID::InitCellMorFeatures, [&](const ObservedDomain& d) { v0 = bedVolume(d); });
    domain.after(model::KernelID::Update, [&](const ObservedDomain& d) {
      // Boundary fluxes are positive out of the domain.
      for (int e = 0; e < d.setSize(model::SetID::EdgMorBC); ++e) {
        const int edge = d.target(model::MapID::EdgMorBC_EdgesAll, e);
        const double out = d.timeStep() * d.value(model::DataID::EdgesAll_FluxesMo, edge) *
                           d.value(model::DataID::EdgesAll_GeomLeng, edge);
        (out > 0.0 ? f.left : f.entered) += std::fabs(out);
      }
      ++f.steps;
    });
    std::vector<double> evolved(mesh.cells());
    const auto start = std::chrono::steady_clock::now();
    domain.simulate(dir / "results.h5");
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int c = 0; c < mesh.cells(); ++c) evolved[c] = domain.value(model::DataID::CellsAll_BottomEl, c);
    f.volumeError = std::fabs(bedVolume(domain) + f.left - f.entered - v0) / v0;
    f.feed = coefficient * std::pow(DISCHARGE / SURFACE, 3) * WIDTH / (1.0 - POROSITY) * end;
    f.crestShift = crest(mesh, evolved) - crest(mesh, mesh.bed);
    const double depth = SURFACE - HUMP_HEIGHT;
    f.expectedShift = 3.0 * coefficient * std::pow(DISCHARGE, 3) / ((1.0 - POROSITY) * std::pow(depth, 4)) * end;
    return f;
  }
};

}  // namespace morphtest
