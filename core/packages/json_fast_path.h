// A quick reader of JSON text into a SAX handler of the JSON library's form
// (null, boolean, number_integer, number_unsigned, number_float, string,
// start_object, key, end_object, start_array, end_array), for large exchange
// files whose time goes into the library's byte-by-byte lexer.
//
// It reads what the library's strict reader reads, with the same events in
// the same order, and declines everything else: a syntax error, invalid
// UTF-8, a byte order mark, an integer beyond 64 bits, a number out of the
// range of a double. A declined text is then read by the library, which
// reports its fault in its own words; so a text read here and one read
// there end the same way. It keeps its own stack: no nesting recurses.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/types/utf8_encode.h"

namespace travik::packages {

enum class JsonFastPath {
  Read,              // the whole text, every event taken
  StoppedByHandler,  // an event returned false
  Declined,          // not read here: leave it to the library
};

namespace json_fast_path_detail {

// The length of the valid UTF-8 sequence at `at` (a byte of 0x80 or more),
// or 0: overlong forms, surrogates and code points past U+10FFFF are not.
inline std::size_t utf8_sequence_length(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || valid_utf8_prefix(text.substr(at, length)) != length) return 0;
  return length;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  template <class Handler>
  JsonFastPath read(Handler& handler) {
    if (!text_.empty() && static_cast<unsigned char>(text_[0]) == 0xEF) return JsonFastPath::Declined;
    std::vector<char> open;  // '{' or '[' per container not yet closed
    for (;;) {
      // A value is expected here.
      skip_space();
      if (at_end()) return JsonFastPath::Declined;
      const char c = text_[pos_];
      if (c == '{' || c == '[') {
        ++pos_;
        const bool object = c == '{';
        if (!(object ? handler.start_object(static_cast<std::size_t>(-1))
                     : handler.start_array(static_cast<std::size_t>(-1)))) {
          return JsonFastPath::StoppedByHandler;
        }
        skip_space();
        if (!at_end() && text_[pos_] == (object ? '}' : ']')) {
          ++pos_;
          if (!(object ? handler.end_object() : handler.end_array())) return JsonFastPath::StoppedByHandler;
        } else {
          open.push_back(c);
          if (object) {
            if (auto outcome = read_key(handler); outcome != JsonFastPath::Read) return outcome;
          }
          continue;
        }
      } else if (auto outcome = read_scalar(handler); outcome != JsonFastPath::Read) {
        return outcome;
      }
      // A value has ended: a separator, a closer, or the end of the text.
      for (;;) {
        skip_space();
        if (open.empty()) return at_end() ? JsonFastPath::Read : JsonFastPath::Declined;
        if (at_end()) return JsonFastPath::Declined;
        const char next = text_[pos_++];
        const bool object = open.back() == '{';
        if (next == ',') {
          if (object) {
            if (auto outcome = read_key(handler); outcome != JsonFastPath::Read) return outcome;
          }
          break;
        }
        if (next != (object ? '}' : ']')) return JsonFastPath::Declined;
        open.pop_back();
        if (!(object ? handler.end_object() : handler.end_array())) return JsonFastPath::StoppedByHandler;
      }
    }
  }

 private:
  bool at_end() const { return pos_ >= text_.size(); }

  void skip_space() {
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  }

  // A member's name and its colon.
  template <class Handler>
  JsonFastPath read_key(Handler& handler) {
    skip_space();
    if (at_end() || text_[pos_] != '"' || !read_string()) return JsonFastPath::Declined;
    if (!handler.key(buffer_)) return JsonFastPath::StoppedByHandler;
    skip_space();
    if (at_end() || text_[pos_] != ':') return JsonFastPath::Declined;
    ++pos_;
    return JsonFastPath::Read;
  }

  template <class Handler>
  JsonFastPath read_scalar(Handler& handler) {
    const char c = text_[pos_];
    bool taken = true;
    if (c == '"') {
      if (!read_string()) return JsonFastPath::Declined;
      taken = handler.string(buffer_);
    } else if (c == 't' || c == 'f' || c == 'n') {
      const std::string_view word = c == 't' ? "true" : c == 'f' ? "false" : "null";
      if (text_.substr(pos_, word.size()) != word) return JsonFastPath::Declined;
      pos_ += word.size();
      taken = c == 'n' ? handler.null() : handler.boolean(c == 't');
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      return read_number(handler);
    } else {
      return JsonFastPath::Declined;
    }
    return taken ? JsonFastPath::Read : JsonFastPath::StoppedByHandler;
  }

  // The string at pos_ (its opening quote) into buffer_; false where the
  // library would refuse it.
  bool read_string() {
    buffer_.clear();
    std::size_t i = pos_ + 1;
    std::size_t run = i;  // start of the bytes not yet copied
    while (i < text_.size()) {
      const auto byte = static_cast<unsigned char>(text_[i]);
      if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
        ++i;
        continue;
      }
      if (byte == '"') {
        buffer_.append(text_, run, i - run);
        pos_ = i + 1;
        return true;
      }
      if (byte == '\\') {
        buffer_.append(text_, run, i - run);
        if (!read_escape(i)) return false;
        run = i;
        continue;
      }
      if (byte < 0x20) return false;
      const std::size_t length = utf8_sequence_length(text_, i);
      if (length == 0) return false;
      i += length;
    }
    return false;
  }

  // The escape at `i` (its backslash) appended to buffer_, `i` moved past it.
  bool read_escape(std::size_t& i) {
    if (i + 1 >= text_.size()) return false;
    const char kind = text_[i + 1];
    i += 2;
    switch (kind) {
      case '"': buffer_ += '"'; return true;
      case '\\': buffer_ += '\\'; return true;
      case '/': buffer_ += '/'; return true;
      case 'b': buffer_ += '\b'; return true;
      case 'f': buffer_ += '\f'; return true;
      case 'n': buffer_ += '\n'; return true;
      case 'r': buffer_ += '\r'; return true;
      case 't': buffer_ += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t unit = 0;
    if (!read_hex4(i, unit)) return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      std::uint32_t low = 0;
      if (i + 1 >= text_.size() || text_[i] != '\\' || text_[i + 1] != 'u') return false;
      i += 2;
      if (!read_hex4(i, low) || low < 0xDC00 || low > 0xDFFF) return false;
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    // The shared writer stands in U+FFFD for NUL; JSON's \u0000 is NUL.
    if (unit == 0) {
      buffer_ += '\0';
    } else {
      append_utf8(buffer_, unit);
    }
    return true;
  }

  bool read_hex4(std::size_t& i, std::uint32_t& value) {
    if (i + 4 > text_.size()) return false;
    for (std::size_t k = 0; k < 4; ++k) {
      const char h = text_[i + k];
      std::uint32_t digit = 0;
      if (h >= '0' && h <= '9') {
        digit = static_cast<std::uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        digit = static_cast<std::uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        digit = static_cast<std::uint32_t>(h - 'A' + 10);
      } else {
        return false;
      }
      value = value * 16 + digit;
    }
    i += 4;
    return true;
  }

  bool digit_at(std::size_t i) const { return i < text_.size() && text_[i] >= '0' && text_[i] <= '9'; }

  // JSON's number grammar; integers go to the handler as the library gives
  // them (negative as signed, others as unsigned), the rest as doubles.
  template <class Handler>
  JsonFastPath read_number(Handler& handler) {
    const std::size_t start = pos_;
    std::size_t i = pos_;
    const bool negative = text_[i] == '-';
    if (negative) ++i;
    if (!digit_at(i)) return JsonFastPath::Declined;
    if (text_[i] == '0') {
      ++i;
    } else {
      while (digit_at(i)) ++i;
    }
    bool fraction_or_exponent = false;
    if (i < text_.size() && text_[i] == '.') {
      ++i;
      if (!digit_at(i)) return JsonFastPath::Declined;
      while (digit_at(i)) ++i;
      fraction_or_exponent = true;
    }
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      ++i;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
      if (!digit_at(i)) return JsonFastPath::Declined;
      while (digit_at(i)) ++i;
      fraction_or_exponent = true;
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + i;
    pos_ = i;
    bool taken = false;
    if (!fraction_or_exponent && negative) {
      std::int64_t value = 0;
      if (std::from_chars(first, last, value).ec != std::errc()) return JsonFastPath::Declined;
      taken = handler.number_integer(value);
    } else if (!fraction_or_exponent) {
      std::uint64_t value = 0;
      if (std::from_chars(first, last, value).ec != std::errc()) return JsonFastPath::Declined;
      taken = handler.number_unsigned(value);
    } else {
      double value = 0;
      if (std::from_chars(first, last, value).ec != std::errc()) return JsonFastPath::Declined;
      const std::string token(first, last);
      taken = handler.number_float(value, token);
    }
    return taken ? JsonFastPath::Read : JsonFastPath::StoppedByHandler;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string buffer_;  // the last string or key read; the handler may move it out
};

}  // namespace json_fast_path_detail

template <class Handler>
JsonFastPath read_json_fast_path(std::string_view text, Handler& handler) {
  return json_fast_path_detail::Reader(text).read(handler);
}

}  // namespace travik::packages
