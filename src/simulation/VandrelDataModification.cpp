// The domain's care of the boundary and source data rows: the checks of the setup values
// the entries index with, the unset markers of single builds, and the switch states a
// re-run restores.
#include <string>
#include <type_traits>
#include <vector>

#include "api/IH5Reader.h"
#include "api/IModel.h"
#include "simulation/SetupChecks.h"
#include "simulation/Vandrel.h"
#include "simulation/loops/DataModification.h"

namespace simulation {

namespace {
using D = model::DataID;
}  // namespace

std::vector<model::DataID> Vandrel::restartData() const { return {D::EdModDat_LocalDat}; }

void Vandrel::checkDataRowValues() const {
  namespace mod = model::modification;
  namespace key = model::interpolation;
  // Widths of the rows the entries index into, as the model declares them.
  const auto width = [this](D id) { return m_declared.hasDat(id) ? m_declared.dat(id)->dim : 0; };
  const int edgeRow = width(D::EdgeData_NumValue);
  const int cellRow = width(D::CellData_NumValue);
  const int seriesRow = width(D::InSeries_NumValue);
  const int edgeSlots = width(D::NodeStrg_EdgeSign);
  const op_dat sizes = m_declared.dat(D::NodeStrg_ListSize);
  const auto slotOf = [](int width) { return [width](int, int, int v) { return v >= 0 && v < width; }; };
  const auto codeIn = [](std::vector<int> codes) { return [codes](int, int, int v) { return isOneOf(v, codes); }; };
  const std::string edgeSlot = "not a slot of the " + std::to_string(edgeRow) + "-value boundary data row";
  const std::string cellSlot = "not a slot of the " + std::to_string(cellRow) + "-value source data row";
  checkIntRules(
      *this,
      {{D::InSeries_ListSize, 0, 0, [seriesRow](int, int, int v) { return v >= 0 && v <= seriesRow && v % 2 == 0; },
        "not an even count of at most " + std::to_string(seriesRow) + " series values"},
       {D::EdInterp_KeyPostn, 0, 0, codeIn({key::TIME, key::MEAN_DEPTH, key::MEAN_SURFACE, key::DISCHARGE}),
        "not a key code (0 time, 1 mean depth, 2 mean water surface, 3 discharge)"},
       {D::EdInterp_KeyPostn, 1, 1, slotOf(edgeRow), edgeSlot},
       {D::ClInterp_KeyPostn, 0, 0, codeIn({key::TIME}), "not the key code of a source series (0 time)"},
       {D::ClInterp_KeyPostn, 1, 1, slotOf(cellRow), cellSlot},
       {D::EdModDat_ModfInfo, 0, 0,
        codeIn({mod::PER_LENGTH, mod::PER_LENGTH_SECOND, mod::WEIR, mod::PER_WETTED_AREA, mod::TIME_SWITCH,
                mod::TWO_STATE_SWITCH, mod::AREA_PER_LENGTH_SECOND, mod::SEDIMENT_PER_LENGTH,
                mod::SEDIMENT_PER_WETTED_AREA, mod::PER_CONVEYANCE, mod::CAPACITY_PER_LENGTH,
                mod::CAPACITY_PER_WETTED_AREA, mod::CAPACITY_PER_CONVEYANCE, mod::DISCHARGE_PER_LENGTH_SECOND}),
        "not a modification type of boundary data"},
       {D::EdModDat_ModfInfo, 1, 6, slotOf(edgeRow), edgeSlot},
       {D::ClModDat_ModfInfo, 0, 0, codeIn({mod::PER_REGION_AREA, mod::MM_PER_HOUR}),
        "not a modification type of source data (6 per region area, 7 mm/h)"},
       {D::ClModDat_ModfInfo, 1, 2, slotOf(cellRow), cellSlot},
       {D::NodeStrg_ListSize, 0, 0, [edgeSlots](int, int, int v) { return v >= 0 && v <= edgeSlots; },
        "not an edge count of at most " + std::to_string(edgeSlots)},
       // Only the slots of the line's own edges carry a sign.
       {D::NodeStrg_EdgeSign, 0, -1,
        [sizes](int e, int c, int v) {
          op2::fetchToHost(sizes);
          return c >= reinterpret_cast<const int*>(sizes->data)[e] || v == 1 || v == -1;
        },
        "not an orientation sign (+1 or -1)"}});
}

// A single build reads the setup's unset marker as 0, which a given value may also be; the
// data rows get the single marker wherever the file holds the double one, so that, for
// instance, an unset lower level keeps an off switch off.
void Vandrel::restoreUnsetMarkers() {
  if constexpr (!std::is_same<real, double>::value) {
    for (const D id : {D::EdgeData_NumValue, D::CellData_NumValue}) {
      const op_dat rows = m_declared.dat(id);
      if (!rows || rows->set->size == 0) continue;
      const auto file = m_runFile->readDoubleVecVec(m_model->getData(id)->getH5Path());
      op2::fetchToHost(rows);
      real* values = reinterpret_cast<real*>(rows->data);
      for (std::size_t e = 0; e < file.size(); ++e)
        for (std::size_t c = 0; c < file[e].size(); ++c)
          if (file[e][c] == model::UNSET_VALUE)
            values[e * static_cast<std::size_t>(rows->dim) + c] = kernels::Guard<real>::UNSET;
      op2::hostChanged(rows);
    }
  }
}

}  // namespace simulation
