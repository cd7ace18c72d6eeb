// Sequential back end: every loop runs on the calling thread in element order (colour by
// colour where a plan has colours, which keeps each target's access order).
#include "op2/Registry.h"

namespace op2 {
namespace detail {

Runner linkedRunner() { return &runSequential; }
int linkedThreadSlots() { return 1; }

}  // namespace detail
}  // namespace op2
