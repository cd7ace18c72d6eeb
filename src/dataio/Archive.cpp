#include "dataio/Archive.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

#include "dataio/StagedFile.h"
#include "frame/Check.h"

namespace dataio {

const std::string Archive::ROOT = ".config";
const std::string Archive::MODEL = "model";
const std::string Archive::SIMULATION = "simulation";

std::string Archive::getHash(api::IH5Reader* const& reader, const std::string& path) {
  const std::vector<std::string> texts = reader->readStrVec(path);
  // The text is read back as a command file: a damaged one is named here, before a reader
  // would take it for a file name.
  TORREX_CHECK(texts.size() == 1 && nlohmann::json::accept(texts[0]) && nlohmann::json::parse(texts[0]).is_object(),
               "the command text archived at <", path, "> in file <", reader->getFilename(), "> is damaged");
  return texts[0];
}

std::string Archive::getModel(api::IH5Reader* const& reader) { return getHash(reader, ROOT + "/" + MODEL); }

std::string Archive::getSimulation(api::IH5Reader* const& reader) { return getHash(reader, ROOT + "/" + SIMULATION); }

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
  const std::string text = getModel(reader);
  // Written aside and moved over the file only when complete: a failed restore leaves it.
  StagedFile staged(file);
  // The user asked for the text in this file: a run that cannot deliver it has failed.
  const int fd = ::open(staged.path().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  TORREX_CHECK(fd >= 0, "cannot open file <", file, "> to restore the archive: ", std::strerror(errno));
  const int error = writeAndClose(fd, text);
  TORREX_CHECK(error == 0, "cannot write the archive to file <", file, ">: ", std::strerror(error));
  staged.commit();
}

}  // namespace dataio
