/*
 * Gets a video's transcript with two requests in a row: the watch page, then the caption track
 * that page names. transcript() takes the id from the link and fetches the page, and read_track()
 * finds the English track in it, fetches that and turns it into text. A failed step ends the chain
 * with a YouTubeError. The reader is the context of both requests, so once it is destroyed `done`
 * is no longer called.
 */
#include "app/shell/websources/video_caption_reader.h"

#include <QPointer>
#include <QSettings>

#include "app/shell/websources/source_request.h"
#include "app/shell/websources/logic/web_page.h"
#include "app/shell/websources/logic/web_text.h"
#include "app/shell/websources/wikipedia_reader.h"

namespace travik::app {
namespace {

// The video site gives the caption tracks in the watch page it serves a
// browser, so both requests present themselves as one.
constexpr char kBrowserUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0.0.0 "
    "Safari/537.36";

// The empty second field leaves out the Accept header, while the filled first one replaces the
// readers' own User-Agent.
SourceHeaders watch_page_headers() { return {kBrowserUserAgent, {}, "en-US,en;q=0.9"}; }
SourceHeaders caption_track_headers() { return {kBrowserUserAgent, {}, {}}; }

}  // namespace

VideoHosts VideoHosts::from_settings(const QString& settings_file) {
  QSettings settings(settings_file, QSettings::IniFormat);
  // A default applies only to a key the file lacks. A host key set to nothing stays empty, and
  // is_video_link() then ignores that host.
  return {settings.value(kWatchKey, QStringLiteral("https://www.youtube.com")).toString(),
          settings.value(kHostKey, QStringLiteral("youtube.com")).toString(),
          settings.value(kShortHostKey, QStringLiteral("youtu.be")).toString()};
}

bool VideoHosts::is_video_link(const QString& text) const {
  const QString lowered = text.toLower();
  // The emptiness tests matter because every string contains the empty string: without them, an
  // unset host would make any text a video link. The match is loose, and extract_video_id() later
  // decides whether the link holds an id.
  return (!host.isEmpty() && lowered.contains(host.toLower())) ||
         (!short_host.isEmpty() && lowered.contains(short_host.toLower()));
}

VideoCaptionReader::VideoCaptionReader(VideoHosts hosts, QObject* parent) : QObject(parent), hosts_(std::move(hosts)) {}

void VideoCaptionReader::transcript(const QString& link, TranscriptDone done) {
  const auto id = extract_video_id(link.toStdString(), hosts_.short_host.toStdString());
  if (!id) return done(std::unexpected(id.error()));
  QUrl watch(hosts_.watch_origin);
  watch.setPath(QStringLiteral("/watch"));
  watch.setQuery(QStringLiteral("v=") + QString::fromStdString(*id));
  if (!allowed_source_address(watch)) return done(std::unexpected(YouTubeError::NoPageData));
  const QString video_id = QString::fromStdString(*id);
  QPointer<VideoCaptionReader> self(this);
  fetch_source_data(network_, watch, watch_page_headers(), Redirects::Checked, this,
                    [self, watch, video_id, done = std::move(done)](auto answer) mutable {
                      if (!self) return;
                      // A request that failed says what to try; a page that came back
                      // empty or not as text says the page could not be had.
                      if (!answer) return done(std::unexpected(YouTubeError::EmptyTranscript));
                      if (answer->body.isEmpty() || !valid_utf8(answer->body.toStdString())) {
                        return done(std::unexpected(YouTubeError::NoPageData));
                      }
                      // Passes on the final address after redirects, not the one asked, so the
                      // track is resolved and checked against the host that really served the
                      // page.
                      self->read_track(answer->url, video_id, answer->body.toStdString(), std::move(done));
                    });
}

void VideoCaptionReader::read_track(const QUrl& watch, const QString& video_id, const std::string& page,
                                    TranscriptDone done) {
  const auto track = caption_track_url(page, "en");
  if (!track) return done(std::unexpected(track.error()));
  // A relative track address lands on the page's own host; an absolute one keeps its own, which is
  // why the check below follows.
  const QUrl url = watch.resolved(QUrl(QString::fromStdString(*track)));
  // The page names the track's address: it stays on the web, out of this
  // machine's network unless the page itself came from here.
  if (!redirect_allowed(watch.host().toStdString(), url.scheme().toStdString(), url.host().toStdString()) ||
      !allowed_source_address(url)) {
    return done(std::unexpected(YouTubeError::NoCaptionTracks));
  }
  // The callback uses only what it captured and does not touch the reader, so it needs no guard
  // like the one in transcript().
  fetch_source_data(network_, url, caption_track_headers(), Redirects::Checked, this,
                    [video_id, done = std::move(done)](auto answer) {
                      if (!answer) return done(std::unexpected(YouTubeError::EmptyTranscript));
                      auto text = caption_transcript(answer->body.toStdString());
                      if (!text) return done(std::unexpected(text.error()));
                      done(VideoTranscript{video_id, QString::fromStdString(*text)});
                    });
}

}  // namespace travik::app
