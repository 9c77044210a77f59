/*
 * Builds the query for a picture search, reads the JSON answer into candidates and writes a chosen
 * one as card HTML. commons_search_items asks for more hits than wanted, because
 * commons_candidates then drops the pages that candidate_of refuses for their type, address,
 * licence or size. The field names requested there and the ones candidate_of reads have to stay in
 * step. The functions work on strings and JSON alone and keep no state between calls except
 * compiled patterns.
 */
#include "app/shell/websources/logic/commons_images.h"

#include <re2/re2.h>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "core/store/types/bounded_json.h"
#include "app/shell/websources/logic/html_text.h"
#include "app/shell/websources/logic/json_member.h"
#include "app/shell/websources/logic/web_text.h"
#include "core/store/types/html_escape.h"

namespace travik::app {
namespace {

using Json = nlohmann::json;

// A missing member and one of another type both read as "", so a caller has one case to test
// instead of two.
std::string string_member(const Json& object, const char* name) {
  const auto* value = json_member(object, name);
  return value && value->is_string() ? value->get<std::string>() : std::string();
}

// extmetadata.<name>.value, or "" when any step is missing or no string.
std::string metadata_value(const Json& info, const char* name) {
  const auto* metadata = json_member(info, "extmetadata");
  const auto* entry = metadata ? json_member(*metadata, name) : nullptr;
  return entry ? string_member(*entry, "value") : std::string();
}

// Gives a number only when it is a JSON integer that fits in signed 64 bits; 3.0 or "3" gives
// none.
std::optional<std::int64_t> integer_member(const Json& object, const char* name) {
  const auto* value = json_member(object, name);
  if (!value || !value->is_number_integer()) return std::nullopt;
  // The JSON library keeps large positive integers as unsigned. Without this test
  // 9223372036854775808 would come out of the signed read below as a negative number.
  if (value->is_number_unsigned() && value->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
    return std::nullopt;
  }
  return value->get<std::int64_t>();
}

// Cases the text by way of UTF-16 in the root locale, so the result is the same whatever the
// system language: "I" lowers to "i" on a Turkish system too.
std::string icu_cased(std::string_view text, bool upper) {
  auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (upper) {
    unicode.toUpper(icu::Locale::getRoot());
  } else {
    unicode.toLower(icu::Locale::getRoot());
  }
  std::string out;
  unicode.toUTF8String(out);
  return out;
}
std::string icu_lower(std::string_view text) { return icu_cased(text, false); }
std::string icu_upper(std::string_view text) { return icu_cased(text, true); }

// Both a scheme and a host are required, so a relative path such as "/media/a.png" is no address
// here.
bool is_address(std::string_view text) {
  const auto parsed = parse_web_address(text);
  return parsed && !parsed->scheme.empty() && !parsed->host.empty();
}

// "scheme://authority" lowered, or none when the address has a user part.
std::optional<std::string> origin_of(std::string_view address) {
  const auto scheme_end = address.find("://");
  if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
  const auto authority_start = scheme_end + 3;
  const auto authority_end = address.find_first_of("/?#", authority_start);
  const std::string_view authority =
      address.substr(authority_start, authority_end == std::string_view::npos ? std::string_view::npos
                                                                              : authority_end - authority_start);
  // With an "@" the host is what follows it, not what the authority begins with, so such an
  // address gets no origin at all instead of a misleading one.
  if (authority.empty() || authority.find('@') != std::string_view::npos) return std::nullopt;
  return lower_ascii(address.substr(0, authority_start)) + lower_ascii(authority);
}

// Cuts from the "?" up to a following "#", so "a?x=1#f" becomes "a#f".
std::string without_query(std::string_view address) {
  const auto query = address.find('?');
  if (query == std::string_view::npos) return std::string(address);
  const auto fragment = address.find('#', query);
  std::string out(address.substr(0, query));
  if (fragment != std::string_view::npos) out += address.substr(fragment);
  return out;
}

// Splits into characters as a reader sees them, so that cutting the list never separates a letter
// from its combining accent or breaks up a joined emoji.
std::vector<std::string> graphemes(std::string_view text) {
  std::vector<std::string> out;
  const auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without a break iterator the text is returned as one piece, so it is kept whole instead of
  // lost.
  if (U_FAILURE(status)) return {std::string(text)};
  it->setText(unicode);
  int32_t start = it->first();
  // The boundaries are UTF-16 offsets, which is why the pieces are cut from the UnicodeString and
  // not from the UTF-8 input.
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; start = end, end = it->next()) {
    std::string piece;
    unicode.tempSubStringBetween(start, end).toUTF8String(piece);
    out.push_back(std::move(piece));
  }
  return out;
}

// Takes the half-open range from `from` to `to`; a `to` past the end is fine, so asking for 60 of
// 12 pieces gives all 12.
std::string joined(const std::vector<std::string>& pieces, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < pieces.size(); ++i) out += pieces[i];
  return out;
}

RE2::Options quiet() {
  RE2::Options options;
  options.set_log_errors(false);
  return options;
}

// Each check returns none as soon as it fails, so the candidate is filled in only from a page that
// passed them all. commons_candidates skips a page that gives none and goes on to the next.
std::optional<CommonsImageCandidate> candidate_of(const Json& page, const CommonsOrigins& origins) {
  const auto* title = json_member(page, "title");
  if (!title || !title->is_string()) return std::nullopt;
  const auto* infos = json_member(page, "imageinfo");
  // The empty test has to come before front(), which is undefined on an empty array.
  if (!infos || !infos->is_array() || infos->empty() || !infos->front().is_object()) return std::nullopt;
  const Json& info = infos->front();
  const std::string mime = string_member(info, "mime");
  if (!mime.starts_with("image/")) return std::nullopt;
  const std::string thumb = string_member(info, "thumburl");
  // The picture is fetched later: only from where pictures are kept.
  if (!is_address(thumb) || !on_origin(thumb, origins.media)) return std::nullopt;
  const std::string page_url = string_member(info, "descriptionurl");
  if (!is_address(page_url) || !starts_with_ignoring_case(page_url, "https://")) return std::nullopt;
  const std::string code = metadata_value(info, "License");
  const std::string short_name = metadata_value(info, "LicenseShortName");
  if (!is_free_license(code, short_name)) return std::nullopt;
  // A missing dimension refuses the picture just as a small one does: 120 by 120 passes, 800 by
  // 119 does not.
  const auto width = integer_member(info, "width"), height = integer_member(info, "height");
  if (!width || !height || *width < 120 || *height < 120) return std::nullopt;

  CommonsImageCandidate candidate;
  candidate.id = title->get<std::string>();
  candidate.title = clean_commons_title(candidate.id);
  candidate.page_url = page_url;
  candidate.thumb_url = without_query(thumb);
  candidate.full_url = candidate.thumb_url;
  // The answer gives the size of the original file under these names, so the numbers don't
  // describe the rendition that thumb_url points to.
  candidate.width = *width;
  candidate.height = *height;
  candidate.mime = mime;
  // The licence code stands in for a missing short name, so "cc-by-4.0" is credited as
  // "CC-BY-4.0".
  candidate.license_short = short_name.empty() ? icu_upper(code) : short_name;
  candidate.license_code = code;
  // The markup goes before the cut to 60; otherwise tags would use up the allowance and one could
  // be cut in half.
  const auto artist = graphemes(strip_markup(metadata_value(info, "Artist")));
  candidate.artist = joined(artist, 0, 60);
  return candidate;
}

}  // namespace

std::string commons_error_text(const CommonsImageError& error) {
  // There is no default case, so a compiler can warn when a new kind has no sentence. The return
  // after the switch covers a value outside the enumerators.
  switch (error.kind) {
    case CommonsImageErrorKind::Network:
      return "Couldn't reach Wikimedia Commons. Check your connection and try again.";
    case CommonsImageErrorKind::Http:
      return "Wikimedia Commons refused the request (HTTP " + std::to_string(error.status) +
             "). Try again in a moment.";
    case CommonsImageErrorKind::NoResults:
      return "No freely licensed images found for \u201c" + error.payload +
             "\u201d. Try a shorter, more specific search.";
    case CommonsImageErrorKind::SaveFailed: return "Couldn't save the image: " + error.payload;
    case CommonsImageErrorKind::Offline: return "You're offline. Connect to the internet to find images.";
    case CommonsImageErrorKind::NotAnImage: return "That file isn't an image Travik can show.";
    case CommonsImageErrorKind::TooLarge: return "That image is too large to add to a card.";
  }
  return {};
}

// A limit of 3 asks for 8 hits and a limit of 12 for 24; the floor of 8 leaves room for refusals
// when few pictures are wanted.
int commons_hits_asked(int limit) { return std::max(2 * limit, 8); }

std::vector<std::pair<std::string, std::string>> commons_search_items(std::string_view query, int limit) {
  // The values are raw text with spaces and "|" in them, so they need encoding when put into an
  // address. "iiurlwidth" is what makes the answer carry "thumburl", and "formatversion" 2 makes
  // "pages" an array, the only form commons_candidates accepts.
  return {{"action", "query"},
          {"generator", "search"},
          {"gsrsearch", std::string(query) + " filetype:bitmap|drawing"},
          {"gsrnamespace", "6"},
          {"gsrlimit", std::to_string(commons_hits_asked(limit))},
          {"prop", "imageinfo"},
          {"iiprop", "url|extmetadata|mime|size"},
          {"iiurlwidth", "960"},
          {"iiextmetadatafilter", "LicenseShortName|License|Artist"},
          {"format", "json"},
          {"formatversion", "2"}};
}

// Compares in lower case. The code is looked at first, and the short name can still admit a
// picture whose code is empty or not listed.
bool is_free_license(std::string_view code, std::string_view short_name) {
  const std::string c = icu_lower(code), s = icu_lower(short_name);
  // The refusals must run before the prefix tests, since "cc-by-nc-4.0" also starts with "cc-by-".
  // Hyphen and space forms are both listed, because codes read "-nc" and names may read " nc".
  for (const char* refused : {"-nc", "-nd", " nc", " nd", "noncommercial", "no derivatives"}) {
    if (c.find(refused) != std::string::npos || s.find(refused) != std::string::npos) return false;
  }
  // "cc-by-sa-4.0" passes by the "cc-by-" prefix. A bare "cc-by" does not, and depends on the
  // short name below.
  if (c == "pd" || c == "cc0" || c.starts_with("pd-") || c.starts_with("cc0-") || c.starts_with("cc-by-")) return true;
  return s == "public domain" || s.starts_with("cc0") || s.starts_with("cc by");
}

std::string clean_commons_title(std::string_view title) {
  if (title.starts_with("File:")) title.remove_prefix(5);
  auto characters = graphemes(title);
  const auto dot = std::find(characters.rbegin(), characters.rend(), ".");
  // Only an ending of at most five characters, dot included, counts as an extension. In "fox.jpeg"
  // the last dot is 4 from the end, 4 + 1 = 5, and five characters go; in "Mt. Everest" the dot is
  // too far back, so the title stays whole.
  if (dot != characters.rend() && static_cast<std::size_t>(dot - characters.rbegin()) + 1 <= 5) {
    characters.resize(characters.size() - static_cast<std::size_t>(dot - characters.rbegin()) - 1);
  }
  std::string out = joined(characters, 0, characters.size());
  // Replacing single bytes is sound here, as an ASCII "_" never occurs inside a multi-byte UTF-8
  // character.
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

std::string strip_markup(std::string_view text) {
  static const RE2 tag(R"(<[^>]+>)", quiet());
  static const RE2 markdown_image(R"(!\[[^\]]*\]\([^)]*\))", quiet());
  // RE2's \s covers ASCII only, so the Unicode separators and the next-line control U+0085 are
  // added by hand.
  static const RE2 spaces(R"([\s\p{Z}\x{85}]+)", quiet());
  std::string out(text);
  // Tags go before references are decoded, so an escaped "&lt;b&gt;" stays as the visible text
  // "<b>". They become spaces so that "a<br>b" reads "a b" and not "ab".
  RE2::GlobalReplace(&out, tag, " ");
  RE2::GlobalReplace(&out, markdown_image, " ");
  out = decode_html_entities(out);
  // White space is collapsed after decoding, because a reference such as "&#160;" only then turns
  // into a space.
  RE2::GlobalReplace(&out, spaces, " ");
  return trim_text(out);
}

bool on_origin(std::string_view address, std::string_view origin) {
  const auto address_origin = origin_of(address);
  const auto wanted = origin_of(std::string(origin) + "/");
  // Both origins must be present before they are compared: two empty optionals would be equal, and
  // an unreadable address would then match an unreadable origin.
  return address_origin && wanted && *address_origin == *wanted;
}

std::expected<std::vector<CommonsImageCandidate>, CommonsImageError> commons_candidates(std::string_view body,
                                                                                        std::string_view trimmed_query,
                                                                                        int limit,
                                                                                        const CommonsOrigins& origins) {
  const CommonsImageError none{CommonsImageErrorKind::NoResults, std::string(trimmed_query), 0};
  const auto document = parse_bounded_json(body);
  if (!document) return std::unexpected(none);
  const auto* query = json_member(*document, "query");
  const auto* pages = query ? json_member(*query, "pages") : nullptr;
  if (!pages || !pages->is_array()) return std::unexpected(none);
  // The pointers refer into `document`, which must stay alive and unchanged until the last
  // candidate is read.
  std::vector<const Json*> ranked;
  for (const auto& page : *pages) {
    // An entry that is no object makes the whole answer unreadable, while a page that merely fails
    // candidate_of is skipped.
    if (!page.is_object()) return std::unexpected(none);
    ranked.push_back(&page);
  }
  // The search rank is in "index", not in the order of the array. A page without one counts as 0
  // and so comes before those ranked from 1; the stable sort keeps equal ranks in answer order.
  const auto rank = [](const Json* page) { return integer_member(*page, "index").value_or(0); };
  std::stable_sort(ranked.begin(), ranked.end(), [&](const Json* a, const Json* b) { return rank(a) < rank(b); });
  std::vector<CommonsImageCandidate> candidates;
  for (const Json* page : ranked) {
    // The limit counts accepted pictures, not pages looked at: with a limit of 3 and the first two
    // pages refused, reading goes on to the fifth. A limit of 0 or less ends in NoResults.
    if (static_cast<int>(candidates.size()) >= limit) break;
    if (auto candidate = candidate_of(*page, origins)) candidates.push_back(std::move(*candidate));
  }
  if (candidates.empty()) return std::unexpected(none);
  return candidates;
}

std::optional<std::string> image_extension(std::string_view bytes) {
  // The WEBP test reads bytes 8 to 11, so 12 are needed; anything shorter is refused for the other
  // types too.
  if (bytes.size() < 12) return std::nullopt;
  if (bytes.starts_with("GIF8")) return "gif";
  // RIFF is a container for other formats as well, WAV sound among them, so the name at offset 8
  // has to match too.
  if (bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "webp";
  if (bytes.starts_with("\x89PNG")) return "png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "jpg";
  return std::nullopt;
}

std::string credit_line(const CommonsImageCandidate& candidate) {
  const std::string source =
      candidate.artist.empty() ? "Wikimedia Commons" : candidate.artist + " \u00B7 Wikimedia Commons";
  return "Image: " + source + " \u00B7 " + candidate.license_short;
}

std::string html_snippet(const AttachedWebImage& image) {
  // The file name goes in unescaped and relies on its "<uuid>.<extension>" form. The title and
  // credit hold text from the search answer, where a quote or "<" would otherwise end the
  // attribute or open a tag.
  return "<br><img src=\"/media/" + image.filename + "\" alt=\"" + escape_html(image.candidate.title) +
         "\"><br><small>" + escape_html(credit_line(image.candidate)) + "</small>";
}

}  // namespace travik::app
