// The SHA-256 digest of a file, read in chunks of at most 1 MiB so a large
// download is never held in memory at once.
#pragma once

#include <QString>
#include <expected>
#include <string>

namespace travik::features::sharing {

// 64 lower-case hexadecimal digits, or the file system's reason.
std::expected<std::string, QString> file_sha256_hex(const QString& path);

}  // namespace travik::features::sharing
