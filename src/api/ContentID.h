#pragma once
#include <cstdint>
#include <string>

#include "api/ContentList.h"

namespace setup {

// The setup contents; the value orders every per-content table and the processing passes.
enum class ContentID : std::int32_t {
#define TORREX_CONTENT_ENUM(id, NAME) NAME = id,
  TORREX_CONTENT_LIST(TORREX_CONTENT_ENUM)
#undef TORREX_CONTENT_ENUM
};

// Processing level of a pass: read and check only, or also fill and write the setup file.
enum class ProcessingLevel : std::int32_t { VALIDATION = 0, WRITING = 1 };

// The enumerator's name ("MESHVL"); empty for a value that names no content.
inline std::string contentName(ContentID id) {
  switch (id) {
#define TORREX_CONTENT_NAME(id, NAME) \
  case ContentID::NAME:               \
    return #NAME;
    TORREX_CONTENT_LIST(TORREX_CONTENT_NAME)
#undef TORREX_CONTENT_NAME
  }
  return "";
}

// Messages print content ids as numbers.
inline int idNumber(ContentID id) { return static_cast<int>(id); }

}  // namespace setup
