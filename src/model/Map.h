/*
 * Ties one set to another: the factory passes the set a map starts from as `set` and the one it
 * leads to as `setMapped`.
 */
#pragma once
#include "api/IMap.h"
#include "model/Base.h"

namespace model {

class Map : public BaseSet<MapID>, public api::IMap {
 public:
  Map(MapID const& id, std::string const& name, std::string const& description, api::ISet* set, api::ISet* setMapped,
      int const& size);
  ~Map() override = default;
  std::string getH5Path() override;
  void print() override;
  api::ISet* getSet() override;
  std::vector<int> getDimension() override;
  MapID getID() override;
  api::ISet* getSetMapped() override;

 private:
  // Model deletes its maps before the sets.
  api::ISet* setMapped;  // not owned
};

}  // namespace model
