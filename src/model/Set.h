#pragma once
#include "api/ISet.h"
#include "model/Base.h"

namespace model {

// A set is stored at "<name>/set" (its element count); its name alone is the group
// of everything that lives on it.
class Set : public Base<SetID>, public api::ISet {
 public:
  Set(SetID const& id, std::string const& name, std::string const& description);
  ~Set() override = default;
  std::string getH5Path() override;
  void print() override;
  SetID getID() override;
  void setSize(int const& n) override;
  std::string getH5PathRoot() override;
};

}  // namespace model
