// The images a card refers to: finding the references, reading them from
// the media folder, their media types, and a digest of a message's images.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ai {

struct LocalImage {
  std::string bytes;
  std::string mime;
};

// References in the order they first occur, each once.
std::vector<std::string> collect_image_srcs(std::string_view content);

// The file below the media folder; nothing for references that step out of
// it (also through a symbolic link), unknown extensions, unreadable or empty
// files.
std::optional<LocalImage> read_local(const std::filesystem::path& media_dir, std::string_view src);

std::optional<std::string> mime_from_ext(std::string_view path);

// 16 lower-case hexadecimal digits that depend only on the images and their order.
std::string image_fingerprint(std::span<const std::string> images);

}  // namespace travik::ai
