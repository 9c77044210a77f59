#include "core/srs/number_array.h"

#include <charconv>
#include <cstdint>

namespace travik::srs {

namespace {

bool is_json_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void skip_space(std::string_view text, size_t& i) {
  while (i < text.size() && is_json_space(text[i])) ++i;
}

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// One JSON number starting at `i`, checked and read in a single pass.
// Returns false when the text there is not a JSON number or the number
// does not fit a double.
bool read_number(std::string_view text, size_t& i, double& value) {
  const size_t start = i;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) ++i;
  if (i >= text.size() || !is_digit(text[i])) return false;

  uint64_t mantissa = 0;
  int significant = 0;  // digits after leading zeros
  int scale = 0;        // power of ten the mantissa is multiplied by
  bool integer = true;
  auto take_digit = [&](char c, bool fraction) {
    if (significant < 19) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (mantissa != 0) ++significant;
      if (fraction) --scale;
    } else {
      ++significant;  // too long for the quick path; from_chars decides
    }
  };
  if (text[i] == '0') {
    ++i;
  } else {
    while (i < text.size() && is_digit(text[i])) take_digit(text[i++], false);
  }
  if (i < text.size() && text[i] == '.') {
    integer = false;
    ++i;
    if (i >= text.size() || !is_digit(text[i])) return false;
    while (i < text.size() && is_digit(text[i])) take_digit(text[i++], true);
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    integer = false;
    ++i;
    const bool negative_exponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= text.size() || !is_digit(text[i])) return false;
    int exponent = 0;
    while (i < text.size() && is_digit(text[i])) {
      if (exponent < 100000) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    scale += negative_exponent ? -exponent : exponent;
  }

  // Exact when the digits form an integer below 2^53 and the power of ten
  // is itself exact (at most 10^22): one correctly rounded operation then
  // gives the correctly rounded value, as a full decimal reader would.
  if (significant <= 15 && scale >= -22 && scale <= 22) {
    const double m = static_cast<double>(mantissa);
    value = scale >= 0 ? m * kPowersOfTen[scale] : m / kPowersOfTen[-scale];
    // The JSON reader reads "-0" as the integer 0.
    if (negative && !(integer && mantissa == 0)) value = -value;
    return true;
  }
  const auto [ptr, error] = std::from_chars(text.data() + start, text.data() + i, value);
  return error == std::errc() && ptr == text.data() + i;
}

// Hands each number to `keep` in order.
template <class Keep>
bool scan_plain_number_array(std::string_view text, Keep&& keep) {
  size_t i = 0;
  skip_space(text, i);
  if (i >= text.size() || text[i] != '[') return false;
  ++i;
  skip_space(text, i);
  if (i < text.size() && text[i] == ']') {
    ++i;
    skip_space(text, i);
    return i == text.size();
  }
  while (true) {
    double value = 0.0;
    if (!read_number(text, i, value)) return false;
    keep(value);
    skip_space(text, i);
    if (i >= text.size()) return false;
    if (text[i] == ']') break;
    if (text[i] != ',') return false;
    ++i;
    skip_space(text, i);
  }
  ++i;
  skip_space(text, i);
  return i == text.size();
}

}  // namespace

bool read_plain_number_array(std::string_view text, std::vector<double>& out) {
  out.clear();
  return scan_plain_number_array(text, [&](double value) { out.push_back(value); });
}

bool read_plain_number_array(std::string_view text, std::span<double> out, size_t& count) {
  count = 0;
  return scan_plain_number_array(text, [&](double value) {
    if (count < out.size()) out[count] = value;
    ++count;
  });
}

}  // namespace travik::srs
