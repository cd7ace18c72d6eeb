/*
 * Reads a model specification, picks one of five forms and returns a model with its components
 * built. The archive route reads a text and passes it to the command-file route, which turns the
 * paths it finds into aggregate ids; each route ends in a Model constructor, which only derives
 * ids. createModel then calls create(), and that calls back into the component functions below.
 * These look up the definition tables, keep no state of their own, and rely on Model to hand them
 * sets that already exist.
 */
#include "model/Factory.h"

#include <algorithm>
#include <iostream>
#include <memory>

#include "dataio/Archive.h"
#include "dataio/Factory.h"
#include "frame/Check.h"
#include "model/Aggregate.h"
#include "model/Data.h"
#include "model/Definitions.h"
#include "model/Kernel.h"
#include "model/ListSearch.h"
#include "model/Map.h"
#include "model/Model.h"
#include "model/Output.h"
#include "model/Parameter.h"
#include "model/Relations.h"
#include "model/Set.h"
#include "model/Variable.h"

namespace model {

namespace {

// Empty pieces are dropped: "a..7" gives "a" and "7", ".json" gives just "json", and text made
// only of dots gives nothing.
std::vector<std::string> splitAtDots(std::string const& text) {
  std::vector<std::string> pieces;
  std::string piece;
  for (char const c : text) {
    if (c == '.') {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// False for empty text; signs and blanks fail too, so "a.-1" is no aggregate specification.
bool onlyDigits(std::string const& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The id that the digits of a model specification give; more digits than any id has name no component.
int idFromDigits(std::string const& digits, char const* kind) {
  // Nine digits reach at most 999999999, which fits a 32-bit int, so std::stoi below can't
  // overflow.
  constexpr std::size_t MOST_DIGITS = 9;
  // Leading zeros don't count towards the limit: "0000000000012" has two significant digits and
  // gives 12, and all zeros give 0.
  std::size_t const first = digits.find_first_not_of('0');
  std::size_t const significant = first == std::string::npos ? 0 : digits.size() - first;
  TORREX_CHECK(significant <= MOST_DIGITS, kind, " <", torrex::quoted(digits), "> not defined");
  return std::stoi(digits);
}

}  // namespace

std::vector<std::string> Factory::fileNamePieces(std::string const& specification) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is cut. A
  // trailing slash leaves an empty name and no pieces.
  return splitAtDots(specification.substr(specification.find_last_of('/') + 1));
}

api::IModel* Factory::createModel(std::string const& specification) {
  // A directory name may hold dots ("/home/a.b/model.json"): only the file name decides
  // the form; the reader still gets the whole text.
  bool const anyPiece = !splitAtDots(specification).empty();
  std::vector<std::string> const pieces = fileNamePieces(specification);

  // The unique_ptr frees the model, with the components made so far, if create() throws.
  std::unique_ptr<api::IModel> model;
  // Emptiness is judged on the whole text, not on the file name: "runs/" has no pieces but ends in
  // the error branch instead of composing the full model.
  if (!anyPiece) {
    std::cout << " -> composing the full model" << std::endl;
    model.reset(getModelFromAggregates(Model::getFullModel(), true));
  } else if (pieces.size() == 2 && pieces[1] == "json") {
    // Exactly two pieces are required, so "run.v2.json" has three and is refused.
    std::cout << " -> composing the model from the input file" << std::endl;
    model.reset(getModelFromCommandFile(specification));
  } else if (pieces.size() == 2 && pieces[1] == "h5") {
    std::cout << " -> composing the model from archive" << std::endl;
    model.reset(getModelFromH5File(specification));
  } else if (pieces.size() == 2 && pieces[0] == "a" && onlyDigits(pieces[1])) {
    int const id = idFromDigits(pieces[1], "aggregate");
    std::cout << " -> composing the model for aggregate <" << id << ">" << std::endl;
    // The cast takes any number; the Model constructor checks that the id is defined. The false
    // flag keeps init() from adding the DataSetup and ParameterSetup rows.
    model.reset(getModelFromAggregates({static_cast<AggregateID>(id)}, false));
  } else if (pieces.size() == 2 && pieces[0] == "k" && onlyDigits(pieces[1])) {
    int const id = idFromDigits(pieces[1], "kernel");
    std::cout << " -> composing the model for kernel <" << id << ">" << std::endl;
    model.reset(getModelFromKernels({static_cast<KernelID>(id)}, false));
  } else {
    std::cerr << " -> no model definition found" << std::endl;
    throw BaseException();
  }
  model->create();
  return model.release();
}

api::IModel* Factory::getModelFromCommandFile(std::string const& file) {
  std::vector<AggregateID> found;
  {
    // The inner block ends the reader's life before the model is built.
    std::unique_ptr<api::ICommandFileReader> reader(dataio::Factory::createCommandFileReader(file));
    for (auto const& row : Aggregate2CmdFilePaths) {
      std::vector<std::string> paths = row.second;
      // An aggregate joins when checkPaths accepts its list of paths; with none accepted, the
      // check in getModelFromAggregates fails.
      if (reader->checkPaths(paths)) {
        std::cout << " -> found aggregate <" << AggregateProps.at(row.first).name << ">" << std::endl;
        found.push_back(row.first);
      }
    }
  }
  return getModelFromAggregates(found, true);
}

api::IModel* Factory::getModelFromH5File(std::string const& file) {
  std::string text;
  {
    std::unique_ptr<api::IH5Reader> reader(dataio::Factory::createH5Reader(file));
    // The text is taken out of the archive first, so the archive reader is gone before the
    // command-file route creates its own.
    text = dataio::Archive::getModel(reader.get());
  }
  return getModelFromCommandFile(text);
}

api::IModel* Factory::getModelFromAggregates(std::vector<AggregateID> const& aggregates, bool const& setupFlag) {
  TORREX_CHECK(!aggregates.empty(), "no aggregates found...something went wrong with the model definition");
  return new Model(aggregates, setupFlag);
}

api::IModel* Factory::getModelFromKernels(std::vector<KernelID> const& kernels, bool const& setupFlag) {
  TORREX_CHECK(!kernels.empty(), "no kernels found...something went wrong with the model definition");
  return new Model(kernels, setupFlag);
}

api::IAggregate* Factory::createAggregate(AggregateID const& id) {
  // Both tables need a row, or at() below would raise a less telling out_of_range. The other
  // component functions follow the same pattern.
  TORREX_CHECK(AggregateProps.count(id) == 1, "aggregate property definition not found (id = ", id, ")");
  TORREX_CHECK(AggregateDescription.count(id) == 1, "aggregate description not found (id = ", id, ")");
  return new Aggregate(id, AggregateProps.at(id).name, AggregateDescription.at(id));
}

api::ISet* Factory::createSet(SetID const& id) {
  TORREX_CHECK(SetProps.count(id) == 1, "set property definition not found");
  TORREX_CHECK(SetDescription.count(id) == 1, "set description not found (id = ", id, ")");
  return new Set(id, SetProps.at(id).name, SetDescription.at(id));
}

api::IKernel* Factory::createKernel(KernelID const& id, api::ISet* set) {
  TORREX_CHECK(KernelProps.count(id) == 1, "kernel property definition not found");
  TORREX_CHECK(KernelDescription.count(id) == 1, "kernel description not found (id = ", id, ")");
  return new Kernel(id, KernelProps.at(id).name, KernelDescription.at(id), set);
}

api::IData* Factory::createData(DataID const& id, api::ISet* set, bool const& solution) {
  TORREX_CHECK(DataProps.count(id) == 1, "data property definition not found");
  TORREX_CHECK(DataDescription.count(id) == 1, "data description not found (id = ", id, ")");
  Property const& row = DataProps.at(id);
  // The two flags are membership tests in DataSimulation and DataSetup; solution comes from the
  // caller, since it depends on the kernels in the model and not on the data's own row.
  return new Data(id, row.name, DataDescription.at(id), contains(DataSimulation, id), contains(DataSetup, id), row.type,
                  set, row.size, solution);
}

api::IMap* Factory::createMap(MapID const& id, api::ISet* from, api::ISet* to) {
  TORREX_CHECK(MapProps.count(id) == 1, "map property definition not found");
  TORREX_CHECK(MapDescription.count(id) == 1, "map description not found (id = ", id, ")");
  Property const& row = MapProps.at(id);
  return new Map(id, row.name, MapDescription.at(id), from, to, row.size);
}

api::IParameter* Factory::createParameter(ParameterID const& id) {
  TORREX_CHECK(ParameterProps.count(id) == 1, "parameter property definition not found");
  TORREX_CHECK(ParameterDescription.count(id) == 1, "parameter description not found (id = ", id, ")");
  Property const& row = ParameterProps.at(id);
  return new Parameter(id, row.name, ParameterDescription.at(id), contains(ParameterSimulation, id),
                       contains(ParameterSetup, id), row.type, row.size);
}

api::IVariable* Factory::createVariable(VariableID const& id) {
  TORREX_CHECK(VariableProps.count(id) == 1, "variable property definition not found");
  TORREX_CHECK(VariableDescription.count(id) == 1, "variable description not found (id = ", id, ")");
  Property const& row = VariableProps.at(id);
  return new Variable(id, row.name, VariableDescription.at(id), contains(VariableSimulation, id), row.type, row.size);
}

api::IOutput* Factory::createOutput(OutputID const& id, api::ISet* set) {
  TORREX_CHECK(OutputProps.count(id) == 1, "output property definition not found");
  TORREX_CHECK(OutputDescription.count(id) == 1, "output description not found (id = ", id, ")");
  Property const& row = OutputProps.at(id);
  // Membership in OutputTracking becomes what isTracking() returns.
  return new Output(id, row.name, OutputDescription.at(id), row.type, set, row.size, contains(OutputTracking, id));
}

}  // namespace model
