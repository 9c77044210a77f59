// Times of the AI tables: UTC "YYYY-MM-DD HH:MM:SS", the layout of SQLite's
// datetime('now'), which the rows written by the database defaults share.
#pragma once

#include <string>

#include "core/store/types/calendar.h"

namespace travik::ai {

std::string sql_clock_text(const CivilDateTime& value);

}  // namespace travik::ai
