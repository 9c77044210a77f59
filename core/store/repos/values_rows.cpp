/*
 * Builds numbered placeholder text: two rows of three columns give "(?1, ?2, ?3), (?4, ?5, ?6)",
 * and zero rows give an empty string.
 */
#include "core/store/repos/values_rows.h"

#include <fmt/format.h>

namespace travik::store {

std::string values_rows(std::size_t rows, std::size_t columns) {
  std::string values;
  for (std::size_t row = 0; row < rows; ++row) {
    values += row > 0 ? ", (" : "(";
    for (std::size_t column = 1; column <= columns; ++column) {
      values += fmt::format("{}?{}", column > 1 ? ", " : "", row * columns + column);
    }
    values += ')';
  }
  return values;
}

}  // namespace travik::store
