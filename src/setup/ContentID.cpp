/*
 * Spells a content id as its enumerator name, or as an empty string for a value outside the list.
 */
#include "setup/ContentID.h"

namespace setup {

std::string contentName(ContentID id) {
  switch (id) {
#define TORREX_CONTENT_NAME(id, NAME) \
  case ContentID::NAME:               \
    return #NAME;
    TORREX_CONTENT_LIST(TORREX_CONTENT_NAME)
#undef TORREX_CONTENT_NAME
  }
  return "";
}

}  // namespace setup
