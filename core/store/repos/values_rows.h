// The VALUES list of a multi-row insert, for repositories that write rows
// in batches.
#pragma once

#include <cstddef>
#include <string>

namespace travik::store {

// "(?1, ..., ?C), (?C+1, ..., ?2C), ..." for `rows` rows of `columns`
// parameters each, numbered row by row.
std::string values_rows(std::size_t rows, std::size_t columns);

}  // namespace travik::store
