/*
 * Compares, inserts and counts the entries of the ordered set of findings.
 */
#include "jsv/AnnotationCollection.h"

namespace jsv {

bool AnnotationEntryLess::operator()(const std::pair<json_pointer, Annotation>& a,
                                     const std::pair<json_pointer, Annotation>& b) const {
  // Array indexes are compared as text too, so "/10" sorts before "/9".
  const int byPointer = a.first.to_string().compare(b.first.to_string());
  if (byPointer != 0) return byPointer < 0;
  return annotationLess(a.second, b.second);
}

void AnnotationCollection::addAnnotation(json_pointer pointer, Annotation annotation) {
  // The set silently drops a pair that it already holds, so repeated findings count once.
  m_entries.emplace(std::move(pointer), std::move(annotation));
}

std::int64_t numberOf(AnnotationType type, const AnnotationCollection& collection) {
  std::int64_t count = 0;
  for (const auto& entry : collection)
    if (annotationType(entry.second) == type) ++count;
  return count;
}

}  // namespace jsv
