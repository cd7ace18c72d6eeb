#pragma once
// The slots of a boundary data row (EdgeData/NumValue) that the boundary kernels read. The
// setup composes a row entry by entry, entry j filling slot j, and names each of these
// slots where it fills it; the kernels read them by the same names.

namespace model {

// Hydraulic boundaries, by the codes that read the slot.
namespace hydrow {
enum Slot : int {
  SLOPE_OUT = 0,       // uniform_out: bed slope
  LEVEL = 0,           // zhydrograph, linked z-hydrograph outflow: water surface elevation
  SLOPE_IN = 1,        // uniform_in: bed slope
  FROUDE = 1,          // froude_in: Froude number
  PER_DEPTH = 1,       // rating curves: discharge per unit depth
  INFLOW_ALLOWED = 1,  // zhydrograph: 1.0 when water may enter
  OPEN = 1,            // dynamic internal wall: open when above 0
  DIRECTION = 1,       // linked rating curve inflow: direction test
  UNIT_DISCHARGE = 2,  // uniform_in, froude_in, linked rating curve inflow
  WEIR = 3,            // weirs: discharge per unit depth
  WEIR_DEPTH = 4,      // linked weir inflow: depth the weir value applies to
  TWO_WAY = 5,         // linked two-way rating curve: direction test and first factor
  TWO_WAY_FACTOR = 6   // linked two-way rating curve inflow: second factor
};
}  // namespace hydrow

// Sediment boundaries.
namespace morrow {
enum Slot : int {
  REFERENCE_BED = 0,    // equilibrium: the bed elevation kept (absolute)
  CAPACITY_FACTOR = 0,  // transport capacity: factor on the capacity
  SEDIMENT_INFLOW = 1,  // sedimentographs: sediment discharge per unit length, area or conveyance
  CAPACITY = 1          // transport capacity: the capacity per unit length, area or conveyance
};
}  // namespace morrow

}  // namespace model
