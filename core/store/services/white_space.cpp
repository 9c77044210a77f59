/*
 * Answers false for negative code points before ICU's White_Space test is asked.
 */
#include "core/store/services/white_space.h"

#include <unicode/uchar.h>

namespace travik::store {

bool is_white_space(UChar32 c) { return c >= 0 && u_isUWhiteSpace(c); }

}  // namespace travik::store
