/*
 * Joins the shared state in Base to the aggregate interface, adding just a summary print and the
 * ID.
 */
#pragma once
#include "api/IAggregate.h"
#include "model/Base.h"

namespace model {

class Aggregate : public Base<AggregateID>, public api::IAggregate {
 public:
  Aggregate(AggregateID const& id, std::string const& name, std::string const& description);
  ~Aggregate() override = default;
  void print() override;
  AggregateID getID() override;
};

}  // namespace model
