#include "corvane/geometry.h"

#include <algorithm>

namespace corvane {

Region& Region::ClipTo(const Region& other) {
    left = std::max(left, other.left);
    top = std::max(top, other.top);
    right = std::min(right, other.right);
    bottom = std::min(bottom, other.bottom);
    // Disjoint regions collapse onto their meeting corner instead of keeping a negative size.
    if (right < left) right = left;
    if (bottom < top) bottom = top;
    return *this;
}

}  // namespace corvane
