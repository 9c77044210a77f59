// Pictures a card refers to, made ready for a vision-capable model as a
// data URL. A picture may be a file of the media folder, a data URL, or a
// web address; the card text is outside input, so a web fetch goes only
// over https to public addresses (every address the name resolves to is
// checked, and the connection is made to the checked one), follows no
// redirect, and stops reading as soon as the picture passes the size limit.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ai {

inline constexpr std::size_t kMaxVisionImageBytes = 3'400'000;
inline constexpr std::size_t kMaxVisionDataUrlBytes = 4'700'000;
inline constexpr std::chrono::milliseconds kVisionFetchTimeout{10'000};

// Numeric address texts of a host name; empty when it does not resolve.
using AddressResolver = std::function<std::vector<std::string>(const std::string& host, const std::string& port)>;
std::vector<std::string> resolve_host_addresses(const std::string& host, const std::string& port);

struct FetchedImage {
  std::string bytes;
  std::string content_type;  // as the server sent it; may be empty
};

// GETs `url` connecting only to `address` for its host and port, with the
// given protocols ("https", or "http,https" for a test on loopback), no
// redirects and the timeout. Nothing when the transfer fails, the status is
// not 2xx, the connection went anywhere else, or the body passes
// `max_bytes` (announced or while it arrives).
std::optional<FetchedImage> fetch_image_pinned(const std::string& url, const std::string& address,
                                               std::size_t max_bytes, std::chrono::milliseconds timeout,
                                               const char* protocols = "https");

// The media type of a fetched picture: the Content-Type before ";" when it
// is a visible-ASCII "image/" type, else the type of the URL's extension
// (the URL cut at "?" or "#"); nothing when neither gives one.
std::optional<std::string> fetched_image_mime(std::string_view content_type, std::string_view url);

// "data:{mime};base64,{bytes}"; nothing over kMaxVisionImageBytes bytes or
// when the URL would pass kMaxVisionDataUrlBytes.
std::optional<std::string> image_data_url(std::string_view bytes, std::string_view mime);

// The picture under `reference` (trimmed) as a data URL, or nothing; never
// fails. "data:image/..." URLs up to kMaxVisionDataUrlBytes come back as
// they are; "https://" addresses are fetched as described above (http is
// refused); anything else names a file of the media folder, written as
// "/media/<name>" or "<name>", percent-encoded or not.
std::optional<std::string> load_vision_image(std::string_view reference, const std::filesystem::path& media_dir,
                                             const AddressResolver& resolve = resolve_host_addresses);

}  // namespace travik::ai
