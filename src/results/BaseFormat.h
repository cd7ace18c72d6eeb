#pragma once
#include <string>

namespace api {
class IResultReader;
class IModel;
}  // namespace api

namespace results {

// What every export format shares: the results file, the model rebuilt from it and the
// base name of the files to write. Reader and model belong to the results singleton.
class BaseFormat {
 public:
  BaseFormat(api::IResultReader* const& reader, api::IModel* const& model, const std::string& baseName);
  virtual ~BaseFormat();

 protected:
  api::IResultReader* m_reader;
  api::IModel* m_model;
  std::string m_baseName;
};

}  // namespace results
