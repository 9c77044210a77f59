/*
 * Does the text work of importing a video's captions and fetches nothing itself. A typed link
 * gives the video id, a watch page gives the address of a caption track, and a caption file gives
 * the transcript, so the three steps run in that order with the fetching done in between. Each
 * reports failure as a YouTubeError, which youtube_error_text turns into the words to show.
 * Outside JSON goes through parse_bounded_json, and its types are checked before values are taken.
 */
#include "app/shell/websources/logic/video_captions.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <vector>

#include "core/store/types/bounded_json.h"
#include "app/shell/websources/logic/web_text.h"

namespace travik::app {
namespace {

// Counts code points, not bytes, so a two-byte accented letter is one of the eleven. U8_NEXT moves
// `i` forward itself, which is why the loop header steps only `count`; it gives a negative value
// for malformed UTF-8.
bool video_id_characters(std::string_view id) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(id.data());
  const auto length = static_cast<int32_t>(id.size());
  int count = 0;
  for (int32_t i = 0; i < length; ++count) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    if (c < 0) return false;
    const bool allowed = c == '-' || c == '_' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0;
    if (!allowed) return false;
  }
  return count == 11;
}

// Dropping empty segments keeps the indexes steady despite leading or doubled slashes:
// "/shorts//abc" gives "shorts" and "abc".
std::vector<std::string> path_segments(const std::string& path) {
  auto segments = split_text(path, '/');
  std::erase_if(segments, [](const std::string& s) { return s.empty(); });
  return segments;
}

}  // namespace

std::string youtube_error_text(YouTubeError error) {
  switch (error) {
    case YouTubeError::InvalidUrl: return "That doesn't look like a valid YouTube URL.";
    case YouTubeError::NoVideoId: return "Couldn't extract video ID from that URL.";
    case YouTubeError::NoPageData: return "Couldn't fetch the YouTube page \u2014 check your connection.";
    case YouTubeError::NoCaptionTracks: return "No captions available for this video.";
    // Leaves the switch to share the general message below. With no default label, a compiler can
    // warn when a new enumerator has no case.
    case YouTubeError::EmptyTranscript: break;
  }
  return "Couldn't fetch captions \u2014 try a video with subtitles enabled.";
}

std::expected<std::string, YouTubeError> extract_video_id(std::string_view link, std::string_view short_link_host) {
  const std::string text = trim_text(link);
  if (text.empty() || text.find_first_of(" \t\n") != std::string::npos) {
    return std::unexpected(YouTubeError::InvalidUrl);
  }
  const auto address = parse_web_address(text);
  if (!address) return std::unexpected(YouTubeError::InvalidUrl);
  std::optional<std::string> candidate;
  if (!address->host.empty()) {
    const auto segments = path_segments(address->path);
    if (address->host.find(lower_ascii(short_link_host)) != std::string::npos) {
      if (!segments.empty()) candidate = percent_decoded(segments[0]).value_or(segments[0]);
    } else if (segments.size() >= 2 && segments[0] == "shorts") {
      candidate = percent_decoded(segments[1]).value_or(segments[1]);
    }
  }
  // The query counts only when the path gave no id, so a "v" item never overrides a short link's
  // segment.
  if (!candidate) candidate = query_item(address->query, "v");
  if (!candidate) return std::unexpected(YouTubeError::NoVideoId);
  // Decoding can bring a "?" or "&" into the candidate; "abcdefghijk&t=5" is cut to "abcdefghijk"
  // before the length is checked.
  const std::string id = candidate->substr(0, candidate->find_first_of("?&"));
  if (!video_id_characters(id)) return std::unexpected(YouTubeError::NoVideoId);
  return id;
}

std::expected<std::string, YouTubeError> caption_track_url(std::string_view page, std::string_view language_prefix) {
  // The page as a whole is not JSON, so the key is found by plain text search and only the array
  // that follows it is cut out and parsed.
  const auto key = page.find("\"captionTracks\":");
  if (key == std::string_view::npos) return std::unexpected(YouTubeError::NoCaptionTracks);
  const auto open = page.find('[', key);
  if (open == std::string_view::npos) return std::unexpected(YouTubeError::NoCaptionTracks);
  const auto list = json_array_at(page, open);
  if (!list) return std::unexpected(YouTubeError::NoCaptionTracks);
  const auto tracks = parse_bounded_json(*list);
  if (!tracks || !tracks->is_array() || tracks->empty()) return std::unexpected(YouTubeError::NoCaptionTracks);
  // One entry that is no object refuses the whole list, before any track is chosen.
  for (const auto& track : *tracks) {
    if (!track.is_object()) return std::unexpected(YouTubeError::NoCaptionTracks);
  }
  // The first track is the fallback, and the list is known not to be empty here. With the prefix
  // "en" and the codes "de", "en-US", "en", the loop stops at "en-US".
  const nlohmann::json* chosen = &tracks->front();
  for (const auto& track : *tracks) {
    const auto code = track.find("languageCode");
    if (code != track.end() && code->is_string() && code->get<std::string>().starts_with(language_prefix)) {
      chosen = &track;
      break;
    }
  }
  // Only the chosen track is tried: if it has no usable address, the result is an error and not
  // the next track.
  const auto base = chosen->find("baseUrl");
  if (base == chosen->end() || !base->is_string()) return std::unexpected(YouTubeError::NoCaptionTracks);
  const std::string url = base->get<std::string>();
  // Parsed only for checking. The result is built from the text of `url`, so the items kept retain
  // their encoding.
  const auto address = parse_web_address(url);
  if (!address || address->host.empty() || (address->scheme != "https" && address->scheme != "http")) {
    return std::unexpected(YouTubeError::NoCaptionTracks);
  }
  // Every "fmt" item gives way to one "fmt=json3".
  std::string query;
  if (const auto question = url.find('?'); question != std::string::npos) {
    const auto hash = url.find('#', question);
    for (const auto& item :
         split_text(std::string_view(url).substr(question + 1,
                                                 hash == std::string::npos ? std::string::npos : hash - question - 1),
                    '&')) {
      // The name is the text before "=", or the whole item without one. "a=1&fmt=srv3&b=2" leaves
      // "a=1&b=2&", and the closing "&" lets the new item be appended directly, also to an empty
      // query.
      if (item.empty() || item.substr(0, item.find('=')) == "fmt") continue;
      query += item + "&";
    }
  }
  query += "fmt=json3";
  // Cutting at the first "?" or "#" drops the fragment along with the old query.
  return url.substr(0, url.find_first_of("?#")) + "?" + query;
}

std::expected<std::string, YouTubeError> caption_transcript(std::string_view json3) {
  const auto document = parse_bounded_json(json3);
  if (!document || !document->is_object()) return std::unexpected(YouTubeError::EmptyTranscript);
  const auto events = document->find("events");
  if (events == document->end() || !events->is_array()) return std::unexpected(YouTubeError::EmptyTranscript);
  // An event that is no object refuses the whole file, whereas an event with missing or malformed
  // segments is merely skipped further down.
  for (const auto& event : *events) {
    if (!event.is_object()) return std::unexpected(YouTubeError::EmptyTranscript);
  }
  std::string transcript;
  for (const auto& event : *events) {
    const auto segs = event.find("segs");
    if (segs == event.end() || !segs->is_array()) continue;
    if (!std::all_of(segs->begin(), segs->end(), [](const auto& seg) { return seg.is_object(); })) continue;
    std::string line;
    for (const auto& seg : *segs) {
      const auto text = seg.find("utf8");
      if (text != seg.end() && text->is_string()) line += text->template get<std::string>();
    }
    // Trimming each event before joining makes line-break events vanish and leaves one space
    // between the others: "Hello\n" and " world" give "Hello world".
    line = trim_text(line);
    if (line.empty()) continue;
    if (!transcript.empty()) transcript += ' ';
    transcript += line;
  }
  transcript = trim_text(transcript);
  if (transcript.empty()) return std::unexpected(YouTubeError::EmptyTranscript);
  return transcript;
}

}  // namespace travik::app
