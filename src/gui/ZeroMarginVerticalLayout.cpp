/*
 * Sets all four margins of a vertical layout to zero.
 */
#include "gui/ZeroMarginVerticalLayout.h"

namespace gui {

ZeroMarginVerticalLayout::ZeroMarginVerticalLayout() { setContentsMargins(0, 0, 0, 0); }

}  // namespace gui
