#pragma once
// Codes that the setup program stores and the simulation kernels read: friction laws,
// bedload formulas, incipient-motion corrections, boundary, source and sink codes,
// modification types and interpolation keys. Setup files hold these numbers, so they
// are stated once, here, and never renumbered. The word tables give the command-file
// word of each code; they are plain arrays so that device code can include this header.
#include <cstddef>
#include <cstdint>

namespace model {

// The tables below are laid out by hand, a row a line where their rows mean something.
// clang-format off

// A command-file word and the code it stands for.
struct WordCode {
  const char* word;
  std::int32_t code;
};

// Marks a value that was not given, in setup files and data rows: the smallest positive
// normal double. A single-precision build reads it as 0.
inline constexpr double UNSET_VALUE = 2.2250738585072014e-308;

namespace friction {
// Friction law of the cells (parameter FrictionType); 0 stands for a word the schema
// does not know.
enum Law : std::int32_t { NONE = 0, MANNING = 1, STRICKLER = 2, CHEZY = 3, BEZZOLA = 4 };
inline constexpr WordCode WORDS[] = {{"manning", MANNING}, {"strickler", STRICKLER}, {"chezy", CHEZY},
                                     {"bezzola", BEZZOLA}};
}  // namespace friction

namespace bedload {
// Bedload transport formula (parameter BeadloadType).
enum Formula : std::int32_t { NONE = 0, MPM = 1, MPM_LIKE = 2, GRASS_LIKE = 3, ENGELUND_HANSEN = 4 };
inline constexpr WordCode WORDS[] = {
    {"MPM", MPM}, {"MPM_like", MPM_LIKE}, {"GRASS_like", GRASS_LIKE}, {"engelundhansen", ENGELUND_HANSEN}};
// Meyer-Peter and Mueller's own formula, 8 (theta - 0.047)^1.5: the "MPM" word fixes all three
// numbers, whatever the command file gives for the generic formula.
inline constexpr double MPM_COEFFICIENT = 8.0;
inline constexpr double MPM_EXPONENT = 1.5;
inline constexpr double MPM_CRITICAL_SHIELDS = 0.047;
}  // namespace bedload

namespace incipient {
// Correction of the critical Shields value on a sloping bed (parameter IncipientMotType).
enum Correction : std::int32_t { VAN_RIJN = 1, CHEN_ET_AL = 2 };
inline constexpr WordCode WORDS[] = {{"van_rijn", VAN_RIJN}, {"chen_et_al", CHEN_ET_AL}};
}  // namespace incipient

namespace hydbc {
// Hydraulic boundary codes: class base plus twice the type index. A linked type has two
// codes: the even one on the inflow side, the odd one on the outflow side.
enum Class : std::int32_t { STANDARD = 100, INTERNAL = 200, LINKED = 300 };
enum Code : std::int32_t {
  UNIFORM_IN = 100,
  FROUDE_IN = 102,
  UNIFORM_OUT = 104,
  WEIR_OUT_CONSTANT = 106,
  WEIR_OUT_DYNAMIC = 108,
  HQRELATION_OUT = 110,
  ZERO_GRADIENT_OUT = 112,
  ZHYDROGRAPH = 114,
  HQRELATION_INTERNAL = 216,
  DYNAMIC_WALL_INTERNAL = 218,
  WALL_INTERNAL = 220,
  WEIR_LINKED_CONSTANT_IN = 322,
  WEIR_LINKED_CONSTANT_OUT = 323,
  WEIR_LINKED_DYNAMIC_IN = 324,
  WEIR_LINKED_DYNAMIC_OUT = 325,
  HQRELATION_LINKED_IN = 326,
  HQRELATION_LINKED_OUT = 327,
  TWO_WAY_HQRELATION_LINKED_IN = 328,
  TWO_WAY_HQRELATION_LINKED_OUT = 329,
  ZHYDROGRAPH_LINKED_IN = 330,
  ZHYDROGRAPH_LINKED_OUT = 331,
};
// Type index of each type word (the code is the class base plus twice the index).
inline constexpr WordCode TYPES[] = {
    {"uniform_in", 0},           {"froude_in", 1},
    {"uniform_out", 2},          {"weir_out_constant", 3},
    {"weir_out_dynamic", 4},     {"hqrelation_out", 5},
    {"zero_gradient_out", 6},    {"zhydrograph", 7},
    {"hqrelation_internal", 8},  {"dynamic_wall_internal", 9},
    {"wall_internal", 10},       {"weir_linked_constant", 11},
    {"weir_linked_dynamic", 12}, {"hqrelation_linked", 13},
    {"2way_hqrelation_linked", 14}, {"zhydrograph_linked", 15}};
inline constexpr WordCode CLASSES[] = {{"STANDARD", STANDARD}, {"INTERNAL", INTERNAL}, {"LINKED", LINKED}};
// Every code a setup file may hold.
inline constexpr std::int32_t VALID[] = {
    UNIFORM_IN,
    FROUDE_IN,
    UNIFORM_OUT,
    WEIR_OUT_CONSTANT,
    WEIR_OUT_DYNAMIC,
    HQRELATION_OUT,
    ZERO_GRADIENT_OUT,
    ZHYDROGRAPH,
    HQRELATION_INTERNAL,
    DYNAMIC_WALL_INTERNAL,
    WALL_INTERNAL,
    WEIR_LINKED_CONSTANT_IN,
    WEIR_LINKED_CONSTANT_OUT,
    WEIR_LINKED_DYNAMIC_IN,
    WEIR_LINKED_DYNAMIC_OUT,
    HQRELATION_LINKED_IN,
    HQRELATION_LINKED_OUT,
    TWO_WAY_HQRELATION_LINKED_IN,
    TWO_WAY_HQRELATION_LINKED_OUT,
    ZHYDROGRAPH_LINKED_IN,
    ZHYDROGRAPH_LINKED_OUT};
}  // namespace hydbc

namespace morbc {
// Sediment boundary codes: class base plus twice the type index (standard class only).
enum Class : std::int32_t { STANDARD = 400, INTERNAL = 500, LINKED = 600 };
enum Code : std::int32_t {
  EQUILIBRIUM_IN = 400,
  EQUILIBRIUM_OUT = 402,
  SEDIMENTOGRAPH = 404,
  SEDIMENTOGRAPH_WAREA = 406,
  SEDIMENTOGRAPH_CONVEYANCE = 408,
  TRANSPORT_CAPACITY = 410,
  TRANSPORT_CAPACITY_WAREA = 412,
  TRANSPORT_CAPACITY_CONVEYANCE = 414,
};
inline constexpr WordCode TYPES[] = {
    {"equilibrium_in", 0},       {"equilibrium_out", 1},
    {"sedimentograph", 2},       {"sedimentograph_warea", 3},
    {"sedimentograph_conveyance", 4}, {"transport_capacity", 5},
    {"transport_capacity_warea", 6},  {"transport_capacity_conveyance", 7}};
inline constexpr WordCode CLASSES[] = {{"STANDARD", STANDARD}, {"INTERNAL", INTERNAL}, {"LINKED", LINKED}};
inline constexpr std::int32_t VALID[] = {EQUILIBRIUM_IN,           EQUILIBRIUM_OUT,
                                         SEDIMENTOGRAPH,           SEDIMENTOGRAPH_WAREA,
                                         SEDIMENTOGRAPH_CONVEYANCE, TRANSPORT_CAPACITY,
                                         TRANSPORT_CAPACITY_WAREA, TRANSPORT_CAPACITY_CONVEYANCE};
}  // namespace morbc

// Boundary codes step by two from their class base.
inline constexpr std::int32_t BOUNDARY_TYPE_STEP = 2;
// Orientation of a boundary or nodestring edge: +1 along the nodestring, -1 against it.
inline constexpr std::int32_t ORIENTATION_SIGNS[] = {-1, 1};

namespace source {
// Source codes: the type's base plus the sink behaviour, so the last digit is the sink.
enum Type : std::int32_t { HYD_TOTAL = 10, HYD_DISTRIBUTED = 20, MOR_TOTAL = 30 };
enum Sink : std::int32_t { EXACT = 0, AVAILABLE = 1, INFINITY_SINK = 2 };
inline constexpr std::int32_t TYPE_STEP = 10;
inline constexpr WordCode HYD_TYPES[] = {{"total", HYD_TOTAL}, {"distributed", HYD_DISTRIBUTED}};
inline constexpr WordCode MOR_TYPES[] = {{"total", MOR_TOTAL}};
inline constexpr WordCode SINKS[] = {{"exact", EXACT}, {"available", AVAILABLE}, {"infinity", INFINITY_SINK}};
inline constexpr std::int32_t HYD_VALID[] = {HYD_TOTAL,       HYD_TOTAL + AVAILABLE,       HYD_TOTAL + INFINITY_SINK,
                                             HYD_DISTRIBUTED, HYD_DISTRIBUTED + AVAILABLE, HYD_DISTRIBUTED + INFINITY_SINK};
inline constexpr std::int32_t MOR_VALID[] = {MOR_TOTAL, MOR_TOTAL + AVAILABLE, MOR_TOTAL + INFINITY_SINK};
// The sink behaviour and the type of a code.
constexpr std::int32_t sinkOf(std::int32_t code) { return code % TYPE_STEP; }
constexpr std::int32_t typeOf(std::int32_t code) { return code - code % TYPE_STEP; }
}  // namespace source

namespace modification {
// What a modification entry writes into its data row; edge entries use all but the cell
// types, cell entries only the cell types.
enum Type : std::int32_t {
  NONE = 0,
  PER_LENGTH = 1,                  // value per unit length of the first nodestring
  PER_LENGTH_SECOND = 2,           // value per unit length of the second nodestring
  WEIR = 3,                        // weir discharge per unit wetted area
  PER_WETTED_AREA = 4,             // value per unit wetted cross-section area
  TIME_SWITCH = 5,                 // +1 after the time in the row, -1 before
  PER_REGION_AREA = 6,             // cell entry: value per unit region area
  MM_PER_HOUR = 7,                 // cell entry: millimetres per hour to metres per second
  TWO_STATE_SWITCH = 8,            // on/off by water level with hysteresis and delay
  AREA_PER_LENGTH_SECOND = 9,      // wetted area of the first over the length of the second nodestring
  SEDIMENT_PER_LENGTH = 10,        // as PER_LENGTH, for sediment rows
  SEDIMENT_PER_WETTED_AREA = 11,   // as PER_WETTED_AREA, for sediment rows
  PER_CONVEYANCE = 12,             // value per unit conveyance
  CAPACITY_PER_LENGTH = 13,        // transport capacity per unit length
  CAPACITY_PER_WETTED_AREA = 14,   // transport capacity per unit wetted area
  CAPACITY_PER_CONVEYANCE = 15,    // transport capacity per unit conveyance
  DISCHARGE_PER_LENGTH_SECOND = 16 // discharge of the first per unit length of the second nodestring
};
}  // namespace modification

namespace interpolation {
// Key of an interpolation entry: time, or a state of the entry's nodestring.
enum Key : std::int32_t { TIME = 0, MEAN_DEPTH = 1, MEAN_SURFACE = 2, DISCHARGE = 3 };
}  // namespace interpolation

// Number of entries of a code table, for the compile-time checks of other views.
template <class T, std::size_t N> constexpr std::size_t countOf(const T (&)[N]) { return N; }

namespace detail {
template <std::size_t N> constexpr bool holds(const std::int32_t (&list)[N], std::int32_t code) {
  for (std::int32_t c : list)
    if (c == code) return true;
  return false;
}
// The named boundary codes and the word tables are two views of one numbering: the code
// of type index i in class C is C + 2i.
constexpr bool hydraulicCodesFollowTypes() {
  for (const WordCode& t : hydbc::TYPES) {
    const std::int32_t base = t.code < 8 ? hydbc::STANDARD : t.code < 11 ? hydbc::INTERNAL : hydbc::LINKED;
    const std::int32_t code = base + BOUNDARY_TYPE_STEP * t.code;
    if (!holds(hydbc::VALID, code) || (base == hydbc::LINKED && !holds(hydbc::VALID, code + 1))) return false;
  }
  return true;
}
constexpr bool sedimentCodesFollowTypes() {
  for (const WordCode& t : morbc::TYPES)
    if (!holds(morbc::VALID, morbc::STANDARD + BOUNDARY_TYPE_STEP * t.code)) return false;
  return true;
}
}  // namespace detail
static_assert(detail::hydraulicCodesFollowTypes() && countOf(hydbc::VALID) == 8 + 3 + 2 * 5,
              "hydraulic boundary codes and type words disagree");
static_assert(detail::sedimentCodesFollowTypes() && countOf(morbc::VALID) == countOf(morbc::TYPES),
              "sediment boundary codes and type words disagree");

// clang-format on

}  // namespace model
