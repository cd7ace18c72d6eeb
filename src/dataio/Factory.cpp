/*
 * Creates the concrete readers and writers with new and returns them as interface pointers, so
 * callers need not include the implementing classes. No object is kept or shared between calls. If
 * a constructor throws, new frees the memory and the exception reaches the caller, so a failure
 * never shows up as a null pointer.
 */
#include "dataio/Factory.h"

#include "dataio/H5Reader.h"
#include "dataio/H5Writer.h"
#include "dataio/JSONReader.h"
#include "dataio/ResultReader.h"
#include "dataio/XdmfWriter.h"

namespace dataio {

api::IH5Writer* Factory::createH5Writer(const std::string& file) { return new H5Writer(file); }

// getFileAccess reads "w" as create or truncate, "rw" as open for change, and other text as
// read-only.
api::IH5Writer* Factory::createH5Writer(const std::string& file, const std::string& mode) {
  return new H5Writer(file, mode);
}

api::IH5Writer* Factory::createH5Writer(const std::string& file, const std::string& mode, const std::string& shownAs) {
  return new H5Writer(file, mode, shownAs);
}

api::IH5Reader* Factory::createH5Reader(const std::string& file) { return new H5Reader(file); }

api::ICommandFileReader* Factory::createCommandFileReader(const std::string& text) { return new JSONReader(text); }

api::IResultReader* Factory::createResultReader(const std::string& file) { return new ResultReader(file); }

api::IResultReader* Factory::createResultReader(const std::string& file, const std::string& mode) {
  return new ResultReader(file, mode);
}

api::IXdmfWriter* Factory::createXdmfWriter(const std::string& file) { return new XdmfWriter(file); }

api::IXdmfWriter* Factory::createXdmfWriter(const std::string& file, const std::string& folder) {
  return new XdmfWriter(file, folder);
}

}  // namespace dataio
