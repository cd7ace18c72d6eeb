#include "dataio/Archive.h"

#include <fstream>

#include "frame/Check.h"

namespace dataio {

const std::string Archive::ROOT = ".config";
const std::string Archive::MODEL = "model";
const std::string Archive::SIMULATION = "simulation";

std::string Archive::getHash(api::IH5Reader* const& reader, const std::string& path) {
  return reader->readStrVec(path).at(0);
}

std::string Archive::getModel(api::IH5Reader* const& reader) { return getHash(reader, ROOT + "/" + MODEL); }

std::string Archive::getSimulation(api::IH5Reader* const& reader) {
  return getHash(reader, ROOT + "/" + SIMULATION);
}

void Archive::addHash(api::IH5Writer* const& writer, const std::string& text, const std::string& path) {
  writer->writeStringVec(path, 1, {text});
}

void Archive::addModel(api::IH5Writer* const& writer, const std::string& text) {
  addHash(writer, text, ROOT + "/" + MODEL);
}

void Archive::addSimulation(api::IH5Writer* const& writer, const std::string& text) {
  addHash(writer, text, ROOT + "/" + SIMULATION);
}

void Archive::restore(api::IH5Reader* const& reader, const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  // The user asked for the text in this file: a run that cannot deliver it has failed.
  TORREX_CHECK(out.is_open(), "cannot open file <", file, "> to restore the archive");
  out << getModel(reader);
  out.close();
  TORREX_CHECK(!out.fail(), "cannot write the archive to file <", file, ">");
}

}  // namespace dataio
