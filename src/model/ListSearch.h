#pragma once
#include <algorithm>

namespace model {

// Membership in a flag list: the lists are short and their order means nothing.
template <typename List, typename ID>
bool contains(List const& list, ID const& id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace model
