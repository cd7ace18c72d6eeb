#pragma once
#include <algorithm>
#include <vector>

// Sorts a list ascending and drops duplicates in place; the reserved storage stays.
template <typename List>
void sortVector(List* list) {
  std::sort(list->begin(), list->end());
  list->erase(std::unique(list->begin(), list->end()), list->end());
}
