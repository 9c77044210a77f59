// What went wrong, as the sharing screens classify it. A failure reaches the
// classifiers in one of these shapes; each carries the text a person would
// read (for a core error, FfiError::display(), which names the error kind).
#pragma once

#include <string>

namespace travik::features::sharing {

// A transfer that failed. `unreachable` is true for the connectivity
// failures (offline, connection lost, timed out, host not found, connection
// refused, name lookup failed); other transfer errors are judged by text.
struct NetworkFailure {
  bool unreachable = false;
  std::string description;
};

// Opening, reading or writing a local file failed.
struct FileFailure {
  std::string description;
};

// Any other failure, the core's errors included.
struct DescribedFailure {
  std::string description;
};

}  // namespace travik::features::sharing
