// Video links and their captions: the video id in a typed link, the caption
// track a watch page lists, and the text of a "json3" caption file.
#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace travik::app {

enum class YouTubeError { InvalidUrl, NoVideoId, NoPageData, NoCaptionTracks, EmptyTranscript };

// The message shown for each failure of the caption import.
std::string youtube_error_text(YouTubeError error);

// The 11-character id of a short link on `short_link_host` (id as the
// first path segment), a "/shorts/<id>" path, or any link with a "v" query
// item; letters, marks, digits, "-" and "_" only.
std::expected<std::string, YouTubeError> extract_video_id(std::string_view link, std::string_view short_link_host);

// The address of the caption track a watch page lists: the first whose
// language code begins with `language_prefix`, else the first one; with
// its "fmt" items replaced by one "fmt=json3".
std::expected<std::string, YouTubeError> caption_track_url(std::string_view page, std::string_view language_prefix);

// The transcript of a "json3" caption file: each event's segments joined,
// the events joined by spaces.
std::expected<std::string, YouTubeError> caption_transcript(std::string_view json3);

}  // namespace travik::app
