/*
 * Validators write to the abstract sink without knowing whether a finding is kept. The plain
 * collection stores findings in a set, which sorts them and holds equal pairs once. The filtered
 * form overrides the insertion and discards what its filter rejects before the set sees it.
 */
#pragma once
// Sinks of validation findings: an ordered set of (pointer, annotation) pairs.
#include <cstdint>
#include <set>
#include <utility>

#include "jsv/Annotation.h"

namespace jsv {

class AbstractAnnotationCollection {
 public:
  virtual ~AbstractAnnotationCollection() = default;
  virtual void addAnnotation(json_pointer pointer, Annotation annotation) = 0;
};

// Order: pointer text as a byte string (root empty), then kind, then the kind's data.
struct AnnotationEntryLess {
  bool operator()(const std::pair<json_pointer, Annotation>& a, const std::pair<json_pointer, Annotation>& b) const;
};

class AnnotationCollection : public AbstractAnnotationCollection {
 public:
  using Entry = std::pair<json_pointer, Annotation>;
  using Set = std::set<Entry, AnnotationEntryLess>;
  using const_iterator = Set::const_iterator;

  void addAnnotation(json_pointer pointer, Annotation annotation) override;

  // Entries are read-only through these iterators, since changing one in place would break the
  // order of the set.
  const_iterator begin() const { return m_entries.begin(); }
  const_iterator end() const { return m_entries.end(); }
  bool empty() const { return m_entries.empty(); }
  std::size_t size() const { return m_entries.size(); }
  void clear() { m_entries.clear(); }

 private:
  Set m_entries;
};

template <class F>
class FilteredAnnotationCollection : public AnnotationCollection, public F {
 public:
  void addAnnotation(json_pointer pointer, Annotation annotation) override {
    // The qualified call reaches the base class's insertion; an unqualified one would call this
    // override again without end.
    if (F::filter(annotation)) AnnotationCollection::addAnnotation(std::move(pointer), std::move(annotation));
  }
};

std::int64_t numberOf(AnnotationType type, const AnnotationCollection& collection);

}  // namespace jsv
