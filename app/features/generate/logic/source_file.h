// Reads an upload from disk: only a regular file, measured before it is
// read, and never more than the cap even when the file grows meanwhile.
#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace travik::generate {

enum class SourceFileFailure { NotRegular, TooLarge, Unreadable };

struct SourceFileError {
  SourceFileFailure kind = SourceFileFailure::Unreadable;
  std::string detail;  // the system's words for an unreadable file
};

// The bytes of the file at `path`: refused when it is not a regular file
// (a device, a FIFO, a folder: none is opened for reading in a way that
// could block), or larger than `cap` bytes, by its size before reading or
// by what the read finds.
std::expected<std::string, SourceFileError> read_source_file(const std::string& path, std::uint64_t cap);

// The text the screen shows for a refused file.
std::string source_file_error_text(const SourceFileError& error);

}  // namespace travik::generate
