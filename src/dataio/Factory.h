#pragma once
#include <string>

#include "api/ICommandFileReader.h"
#include "api/IH5Reader.h"
#include "api/IH5Writer.h"
#include "api/IResultReader.h"
#include "api/IXdmfWriter.h"

namespace dataio {

// Makes the readers and writers of the file layer; the caller owns and deletes them.
class Factory {
 public:
  static api::IH5Writer* createH5Writer(const std::string& file);
  static api::IH5Writer* createH5Writer(const std::string& file, const std::string& mode);
  // A file written under a temporary name for `shownAs`, the name its messages give it.
  static api::IH5Writer* createH5Writer(const std::string& file, const std::string& mode, const std::string& shownAs);
  static api::IH5Reader* createH5Reader(const std::string& file);
  static api::ICommandFileReader* createCommandFileReader(const std::string& text);
  static api::IResultReader* createResultReader(const std::string& file);
  static api::IResultReader* createResultReader(const std::string& file, const std::string& mode);
  static api::IXdmfWriter* createXdmfWriter(const std::string& file);
  // `folder`: where the document will lie; relative file names are found from there.
  static api::IXdmfWriter* createXdmfWriter(const std::string& file, const std::string& folder);
};

}  // namespace dataio
