// Scalar parameters of the run and the shared routines that store one number.
#include "Velmaro/setup/processing/Constants.h"

#include <cfloat>
#include <iostream>

#include "api/Codes.h"
#include "frame/BaseException.h"
#include "frame/Check.h"
#include "setup/ProcessFunctions.h"

namespace setup {

namespace {

const std::string V2D = "SETUP/DOMAIN/VELMARO_2D/";
// These strings are built in the order they are defined, so the prefix must stay above the ones
// derived from it.
const std::string HYD_PARAM = V2D + "HYDRAULICS/PARAMETER/";
const std::string MOR_PARAM = V2D + "MORPHOLOGY/PARAMETER/";
const std::string FRICTION = V2D + "HYDRAULICS/FRICTION";
const std::string FORMULA = V2D + "MORPHOLOGY/BEDLOAD/FORMULA/";
const std::string DIRECTION = V2D + "MORPHOLOGY/BEDLOAD/DIRECTION/";
const std::string FIXED_BED = V2D + "MORPHOLOGY/BEDMATERIAL/FIXED_BED/";
const std::string INCIPIENT = V2D + "MORPHOLOGY/INCIPIENT_MOTION/";

// Code of a word of a shared code table; `unknown` for a word it does not hold.
template <std::size_t N>
int codeOf(const model::WordCode (&table)[N], const std::string& word, int unknown) {
  // The comparison is exact, including upper and lower case, and the first matching entry wins.
  for (const model::WordCode& entry : table)
    if (word == entry.word) return entry.code;
  return unknown;
}

// The found flag is local and dropped, so a missing formula is not reported from here; callers
// just see a word that they compare with those they know.
std::string bedloadFormula(api::ICommandFileReader* const& reader) {
  bool found = true;
  return reader->getString(FORMULA + "type", found);
}

}  // namespace

void processScalarConstantDouble(api::IContent* const& content, api::ICommandFileReader* const& reader,
                                 const std::string& path, const double& def, bool const& write) {
  // Reading comes before the write test, so the value is also looked up when nothing is stored.
  const double value = reader->getOptionalDouble(path, def);
  if (!write) return;
  content->allocate(1);
  content->setDoubleScalar(value);
}

void processScalarConstantInt(api::IContent* const& content, api::ICommandFileReader* const& reader,
                              const std::string& path, const int& def, bool const& write) {
  // Same order as for doubles: read first, then stop unless writing.
  const int value = reader->getOptionalInt(path, def);
  if (!write) return;
  content->allocate(1);
  content->setIntScalar(value);
}

// Defines one process function per use, its name pasted from NAME: DT_MAX gives processDT_MAX.
// PATH is an expression evaluated inside the function at each call, so it may join the path
// strings above.
#define TORREX_PLAIN_DOUBLE(NAME, PATH, DEF)                                                       \
  void process##NAME(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, \
                     bool const& write) {                                                          \
    processScalarConstantDouble(content, reader, PATH, DEF, write);                                \
  }

// The last argument is the value stored when the command file gives none. The path strings end in
// a slash, so this one reads SETUP/DOMAIN/VELMARO_2D/HYDRAULICS/PARAMETER/CFL.
TORREX_PLAIN_DOUBLE(CFL_NUMBER, HYD_PARAM + "CFL", 0.9)
TORREX_PLAIN_DOUBLE(DT_MAX, HYD_PARAM + "max_time_step", 100.0)
TORREX_PLAIN_DOUBLE(MIN_WATER_DEPTH, HYD_PARAM + "minimum_water_depth", 0.01)
TORREX_PLAIN_DOUBLE(GRAVITY, "SETUP/DOMAIN/PHYSICAL_PROPERTIES/gravity", 9.81)
TORREX_PLAIN_DOUBLE(POROSITY, MOR_PARAM + "sediment_porosity", 0.4)
TORREX_PLAIN_DOUBLE(FLUID_DENSITY, HYD_PARAM + "fluid_density", 1000.0)
TORREX_PLAIN_DOUBLE(SED_DENSITY, MOR_PARAM + "sediment_density", 2650.0)
TORREX_PLAIN_DOUBLE(BEDLOAD_FACT, FORMULA + "factor", 1.0)
TORREX_PLAIN_DOUBLE(BEDLOAD_IKEDA, DIRECTION + "IKEDA/factor", 1.5)
TORREX_PLAIN_DOUBLE(BEDLOAD_CURVATURE, DIRECTION + "CURVATURE/factor", 7.0)
TORREX_PLAIN_DOUBLE(CURVATURE_UPDATE, DIRECTION + "CURVATURE/update_time", 0.0)
TORREX_PLAIN_DOUBLE(FIXBED_ACCURACY, FIXED_BED + "correction_accuracy", 0.001)
#undef TORREX_PLAIN_DOUBLE

void processFIXBED_MAXITERATION(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                                bool const& write) {
  // Stored as an integer, so this cannot use the macro above, which makes doubles.
  processScalarConstantInt(content, reader, FIXED_BED + "max_iteration", 10, write);
}

void processFRICTIONON(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                       bool const& write) {
  // The presence of the friction block alone decides, whatever it contains.
  const int on = reader->checkPaths({FRICTION}) ? 1 : 0;
  processScalarConstantInt(content, reader, "", on, write);
}

void processFRICTIONID(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                       bool const& write) {
  // The default also applies when there is no friction block, so this code does not tell whether
  // friction is active; FRICTIONON does.
  const std::string word = reader->getOptionalString(FRICTION + "/type", "manning");
  // The schema's enumerations keep other words out; they are stored as NONE.
  processScalarConstantInt(content, reader, "", codeOf(model::friction::WORDS, word, model::friction::NONE), write);
}

void processMORPHOSTART(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                        bool const& write) {
  // Without a morphology block the start is the largest double, a time the run does not reach, so
  // bed changes do not begin. With the block the default is 0, the start of the run, and a given
  // "morphodynamic_start" replaces it.
  const double def = reader->checkPaths({V2D + "MORPHOLOGY"}) ? 0.0 : DBL_MAX;
  processScalarConstantDouble(content, reader, MOR_PARAM + "morphodynamic_start", def, write);
}

void processBEDLOAD_ID(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                       bool const& write) {
  const std::string word = bedloadFormula(reader);
  const int code = codeOf(model::bedload::WORDS, word, model::bedload::NONE);
  // These three formulas are refused when there is no friction block. The check stands before the
  // store and does not depend on write, so the combination already fails on a pass that only
  // checks.
  if (code == model::bedload::MPM || code == model::bedload::MPM_LIKE || code == model::bedload::ENGELUND_HANSEN)
    TORREX_CHECK(reader->checkPaths({FRICTION}), "Bedload formula <", word, "> requires friction to be activated.");
  processScalarConstantInt(content, reader, "", code, write);
}

void processBEDLOAD_COEF(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  // For the exact word "MPM" the coefficient is fixed: the empty path makes the routine ignore a
  // "coefficient" in the command file. Any other formula, MPM_LIKE included, reads its own and
  // falls back to 1.
  if (bedloadFormula(reader) == "MPM")
    processScalarConstantDouble(content, reader, "", model::bedload::MPM_COEFFICIENT, write);
  else
    processScalarConstantDouble(content, reader, FORMULA + "coefficient", 1.0, write);
}

void processBEDLOAD_EXPO(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  // Same rule as for the coefficient, so that "MPM" keeps its pair of constants together and a
  // file cannot change just one of them.
  if (bedloadFormula(reader) == "MPM")
    processScalarConstantDouble(content, reader, "", model::bedload::MPM_EXPONENT, write);
  else
    processScalarConstantDouble(content, reader, FORMULA + "exponent", 1.0, write);
}

// The critical value of a flat bed, from which the incipient-motion correction starts: for
// "MPM" the value its cells hold, not a "critical_value" meant for another formula; the
// other formulas take their "critical_value", MPM's where none is given.
void processTHETA_CRITICAL(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                           bool const& write) {
  if (bedloadFormula(reader) == "MPM")
    processScalarConstantDouble(content, reader, "", model::bedload::MPM_CRITICAL_SHIELDS, write);
  else
    processScalarConstantDouble(content, reader, FORMULA + "critical_value", model::bedload::MPM_CRITICAL_SHIELDS,
                                write);
}

void processBEDLOAD_INTS(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  // Only the flags matter here; the numbers read are dropped. Each correction is on when its
  // factor is written in the command file. The factor contents have defaults of 1.5 and 7, but
  // those defaults do not switch a correction on: a file with only IKEDA/factor stores 1 and 0.
  bool ikeda = true, curvature = true;
  reader->getDouble(DIRECTION + "IKEDA/factor", ikeda);
  reader->getDouble(DIRECTION + "CURVATURE/factor", curvature);
  if (!write) return;
  content->allocate(1);
  content->setIntInArray(0, 0, ikeda ? 1 : 0);
  content->setIntInArray(0, 1, curvature ? 1 : 0);
}

void processREPOSE_ANGLE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                         bool const& write) {
  // The command file gives degrees and the content holds radians, so the default of 30 is stored
  // as about 0.5236. The converted value goes in with an empty path, because passing the real path
  // would read the degrees again and store them unconverted.
  const double degrees = reader->getOptionalDouble(INCIPIENT + "repose_angle", 30.0);
  processScalarConstantDouble(content, reader, "", degrees / 180.0 * 3.141592653589793, write);
}

void processINCIP_MOTION_ID(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&,
                            bool const& write) {
  const std::string word = reader->getOptionalString(INCIPIENT + "type_bed", "van_rijn");
  // Zero stands for an unknown word here, so no entry of the table may use 0 as its code, or that
  // word would be refused. Unlike the friction type, an unknown word ends the setup, on a checking
  // pass too.
  const int code = codeOf(model::incipient::WORDS, word, 0);
  if (code == 0) {
    std::cerr << " -> Shields stress correction <" << word << "> is not recognized among the available ones"
              << std::endl;
    throw BaseException();
  }
  processScalarConstantInt(content, reader, "", code, write);
}

void processSAFE_MODE(api::IContent* const& content, api::ICommandFileReader* const& reader, bool&, bool const& write) {
  const std::string word = reader->getOptionalString(HYD_PARAM + "safe_mode", "on");
  // Just these two spellings are accepted, so "On" or "true" is refused and does not silently
  // count as off. The test runs whether or not the content is written.
  if (word != "on" && word != "off") {
    std::cerr << " -> safe mode <" << word << "> is not valid, available are 'on' and 'off'." << std::endl;
    throw BaseException();
  }
  // Stored as 1 for "on" and 0 for "off".
  processScalarConstantInt(content, reader, "", word == "on" ? 1 : 0, write);
}

}  // namespace setup
