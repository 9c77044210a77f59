// Status texts of HTTP answers as the provider error messages write them.
#pragma once

#include <string>

namespace travik::ai {

// The standard reason phrase of a status code; empty when it has none.
const char* reason_phrase(int status);

// The status as number and reason phrase, e.g. "404 Not Found".
std::string status_text(int status);

inline bool is_success(int status) { return status >= 200 && status <= 299; }

}  // namespace travik::ai
