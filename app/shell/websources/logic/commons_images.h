// Freely licensed pictures from Wikimedia Commons: the search request, the
// reading of its answer (licence filter, title clean-up, size floor), the
// type test of a downloaded picture, and the HTML that shows a saved
// picture on a card with its credit line.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace travik::app {

struct CommonsImageCandidate {
  std::string id;     // the page title as answered, "File:" included
  std::string title;  // cleaned for display
  std::string page_url;
  std::string thumb_url;  // the 960-pixel rendition, its query removed
  std::string full_url;   // what a download fetches: the same address
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::string mime;
  std::string license_short;
  std::string license_code;
  std::string artist;  // without markup, at most 60 characters
  bool operator==(const CommonsImageCandidate&) const = default;
};

struct AttachedWebImage {
  std::string filename;  // "<lower-case uuid>.<extension>" in the media folder
  CommonsImageCandidate candidate;
  bool operator==(const AttachedWebImage&) const = default;
};

enum class CommonsImageErrorKind { Network, Http, NoResults, SaveFailed, Offline, NotAnImage, TooLarge };

struct CommonsImageError {
  CommonsImageErrorKind kind = CommonsImageErrorKind::Network;
  std::string payload;  // NoResults: the trimmed query; SaveFailed: the cause
  int status = 0;
  bool operator==(const CommonsImageError&) const = default;
};

// The sentence the learner reads for each failure.
std::string commons_error_text(const CommonsImageError& error);

// A downloaded picture is refused past this size.
inline constexpr std::int64_t kMaxCommonsImageBytes = 8'388'608;
inline constexpr int kPickerSearchLimit = 12;
inline constexpr int kIllustrateSearchLimit = 3;

// Twice the candidates wanted, at least 8.
int commons_hits_asked(int limit);
// The query items of a search for the trimmed `query`, in their order.
std::vector<std::pair<std::string, std::string>> commons_search_items(std::string_view query, int limit);

// Public domain, CC0, CC BY and CC BY-SA; never a non-commercial or
// no-derivatives variant.
bool is_free_license(std::string_view code, std::string_view short_name);
// "File:Red_fox_in_snow.jpeg" reads "Red fox in snow".
std::string clean_commons_title(std::string_view title);
// Tags and Markdown images become spaces, references are decoded, white
// space runs become one space; trimmed.
std::string strip_markup(std::string_view text);

// Where the pictures may come from and where description pages may point.
struct CommonsOrigins {
  std::string media;  // "https://upload.wikimedia.org": scheme, host and port
};
// The candidates of a search answer, in rank order, at most `limit`; a
// picture only from the media origin, a description page only over https.
// NoResults(query) when none passes or the answer can't be read.
std::expected<std::vector<CommonsImageCandidate>, CommonsImageError> commons_candidates(std::string_view body,
                                                                                        std::string_view trimmed_query,
                                                                                        int limit,
                                                                                        const CommonsOrigins& origins);

// Whether `address` is on `origin` (same scheme, host and port).
bool on_origin(std::string_view address, std::string_view origin);

// "gif", "webp", "png" or "jpg" by the first 12 bytes; none otherwise.
std::optional<std::string> image_extension(std::string_view bytes);

// "Image: <artist> · Wikimedia Commons · <licence>" (no artist: "Image:
// Wikimedia Commons · <licence>").
std::string credit_line(const CommonsImageCandidate& candidate);
// "<br><img src="/media/<file>" alt="<title>"><br><small><credit></small>",
// title and credit escaped.
std::string html_snippet(const AttachedWebImage& image);

}  // namespace travik::app
