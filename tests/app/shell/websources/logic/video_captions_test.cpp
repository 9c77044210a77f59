/*
 * Pins the steps from a YouTube link to a transcript: extract_video_id finds the id,
 * caption_track_url picks a caption address out of the watch page, and caption_transcript joins
 * the events of the JSON answer. Failures come back as YouTubeError values, and youtube_error_text
 * turns them into sentences. Inputs are literal strings, so each step is tested without the
 * others.
 */
#include "app/shell/websources/logic/video_captions.h"

#include <gtest/gtest.h>

namespace travik::app {
namespace {

constexpr char kShortHost[] = "youtu.be";

// An id is exactly 11 letters, digits, hyphens or underscores; 10 or 12 are refused rather than
// padded or cut. An escaped ampersand is decoded first, so what follows it is no part of the id.
// Blank input is InvalidUrl, not NoVideoId.
TEST(VideoCaptions, VideoIdsComeFromTheThreeLinkForms) {
  struct Case {
    const char* link;
    std::expected<std::string, YouTubeError> id;
  } cases[] = {
      {"https://youtu.be/dQw4w9WgXcQ?t=42", "dQw4w9WgXcQ"},
      {"https://www.youtube.com/watch?v=dQw4w9WgXcQ&list=x", "dQw4w9WgXcQ"},
      {"youtube.com/watch?v=dQw4w9WgXcQ", "dQw4w9WgXcQ"},
      {"https://www.youtube.com/shorts/aB3_-9zZ0kQ", "aB3_-9zZ0kQ"},
      {"https://www.youtube.com/watch?v=dQw4w9WgXcQ%26t%3D1", "dQw4w9WgXcQ"},
      {"https://youtu.be/dQw4w9WgXc", std::unexpected(YouTubeError::NoVideoId)},
      {"https://youtu.be/dQw4w9WgXcQQ", std::unexpected(YouTubeError::NoVideoId)},
      {"https://youtu.be/dQw4w9.gXcQ", std::unexpected(YouTubeError::NoVideoId)},
      {"https://www.youtube.com/embed/dQw4w9WgXcQ", std::unexpected(YouTubeError::NoVideoId)},
      {"youtu.be/dQw4w9WgXcQ", std::unexpected(YouTubeError::NoVideoId)},
      {"   ", std::unexpected(YouTubeError::InvalidUrl)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(extract_video_id(c.link, kShortHost), c.id);
  }
}

TEST(VideoCaptions, TheTrackOfThePreferredLanguageIsFetchedAsJson3) {
  // The bracket in the string after the list must not be taken for the end of the list.
  const std::string page =
      R"(var x = {"captionTracks":[{"baseUrl":"https://v.example/tt?lang=de","languageCode":"de"},)"
      R"({"baseUrl":"https://v.example/tt?lang=en-GB&fmt=srv3","languageCode":"en-GB"},)"
      R"({"baseUrl":"https://v.example/tt?lang=en","languageCode":"en"}],"other":"]"};)";
  // The en-GB track comes first and matches en by its prefix, so it wins over the later exact
  // match. Its fmt value is replaced, since a second fmt would leave two formats in the address.
  EXPECT_EQ(caption_track_url(page, "en"), "https://v.example/tt?lang=en-GB&fmt=json3");
  const std::string french = R"("captionTracks":[{"baseUrl":"https://v.example/tt?lang=fr","languageCode":"fr"}])";
  // With no track in the preferred language the available one is used, and fmt is appended.
  EXPECT_EQ(caption_track_url(french, "en"), "https://v.example/tt?lang=fr&fmt=json3");
  for (const std::string bad : {std::string("no tracks here"), std::string(R"("captionTracks":[])"),
                                std::string(R"("captionTracks":[{"baseUrl":"file:///etc/passwd"}])"),
                                std::string(R"("captionTracks":[1,2])")}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(caption_track_url(bad, "en"), std::unexpected(YouTubeError::NoCaptionTracks));
  }
}

TEST(VideoCaptions, Json3EventsBecomeOneTranscript) {
  // Segments of one event join without a separator, so their own spaces count; events are trimmed
  // and joined by one space. Events without segments or with only a line break add nothing.
  EXPECT_EQ(caption_transcript(R"({"events":[{"segs":[{"utf8":"Hello"},{"utf8":" world"}]},{"tStart":5},)"
                               R"({"segs":[{"utf8":"\n"}]},{"segs":[{"utf8":" again "}]}]})"),
            "Hello world again");
  // Malformed or deeply nested JSON must end in the same error as an empty transcript, not in an
  // exception.
  for (const std::string bad : {std::string(R"({"events":[{"segs":[{"utf8":"\n"}]}]})"), std::string("[]"),
                                std::string("not json"), std::string(R"({"events":[1]})"), std::string(2000, '[')}) {
    SCOPED_TRACE(bad.substr(0, 40));
    EXPECT_EQ(caption_transcript(bad), std::unexpected(YouTubeError::EmptyTranscript));
  }
  EXPECT_EQ(youtube_error_text(YouTubeError::NoCaptionTracks), "No captions available for this video.");
  EXPECT_EQ(youtube_error_text(YouTubeError::EmptyTranscript),
            "Couldn't fetch captions \u2014 try a video with subtitles enabled.");
}

}  // namespace
}  // namespace travik::app
