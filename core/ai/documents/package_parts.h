// Reading the parts of an Office package (a ZIP archive held in memory)
// with a cap on the bytes each part inflates to.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/packages/zip_reader.h"
#include "core/store/types/error.h"

namespace travik::ai {

// An XML part (slide, document body, relationships) inflates to at most this.
inline constexpr std::uint64_t kMaxXmlPartBytes = 20'971'520;  // 20 MiB

// The entry named exactly `name`, read whole under `limit` bytes: nothing
// when it is missing, unreadable or larger.
std::optional<std::string> read_part_bytes(const packages::ZipArchive& archive, std::string_view name,
                                           std::uint64_t limit);

// The same under kMaxXmlPartBytes, and only when the bytes are UTF-8.
std::optional<std::string> read_part_text(const packages::ZipArchive& archive, std::string_view name);

// The relationships part of `part_path`: "dir/file" gives "dir/_rels/file.rels".
std::string relationships_path(std::string_view part_path);

}  // namespace travik::ai
