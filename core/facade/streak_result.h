// The streak update as the application sees it.
#pragma once

#include "core/facade/gamification_types.h"
#include "core/gamification/gamification_records.h"

namespace travik::facade {

FfiStreakResult to_ffi(const gamification::StreakResult& result);

}  // namespace travik::facade
