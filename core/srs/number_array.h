// A quick reader for the JSON arrays of numbers the scheduler reads on
// every answer (weights and step lists).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace travik::srs {

// Reads text of the plain form "[n, n, ...]" (JSON white space and JSON
// number syntax) into `out`. Returns false, leaving `out` unspecified, for
// anything else, including numbers out of the double range: callers then
// read the text with the full JSON reader, which decides and describes.
// Values are the correctly rounded doubles, as the full reader gives.
bool read_plain_number_array(std::string_view text, std::vector<double>& out);

// The same into a fixed buffer: `count` receives the number of elements,
// of which the first min(count, out.size()) are stored; the rest are
// checked but dropped.
bool read_plain_number_array(std::string_view text, std::span<double> out, size_t& count);

}  // namespace travik::srs
