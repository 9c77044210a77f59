// Reads a video's captions as text: the id from the typed link, the watch
// page (5 MiB at most), the caption track it lists in the preferred
// language, and that track as a "json3" file. The watch origin and the
// link hosts are settings (travik.websources.video*), used only when they
// are https, or http on this machine; a caption address is followed only
// when it is http(s) and does not lead from a public host into the local
// network.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <expected>
#include <functional>

#include "app/shell/websources/logic/video_captions.h"

namespace travik::app {

struct VideoHosts {
  QString watch_origin;  // "https://www.youtube.com"
  QString host;          // "youtube.com": a text holding it is a video link
  QString short_host;    // "youtu.be"

  static constexpr char kWatchKey[] = "travik.websources.videoWatch";
  static constexpr char kHostKey[] = "travik.websources.videoHost";
  static constexpr char kShortHostKey[] = "travik.websources.videoShortHost";
  // From a settings file (AppServices::settings_file()), the public hosts
  // when unset.
  static VideoHosts from_settings(const QString& settings_file);

  // Whether typed text takes the video path: it names either host anywhere.
  bool is_video_link(const QString& text) const;
};

struct VideoTranscript {
  QString video_id;
  QString text;
};
using TranscriptOutcome = std::expected<VideoTranscript, YouTubeError>;
using TranscriptDone = std::function<void(TranscriptOutcome)>;

class VideoCaptionReader final : public QObject {
  Q_OBJECT

 public:
  explicit VideoCaptionReader(VideoHosts hosts, QObject* parent = nullptr);

  // `done` runs once, on this object's thread, unless the reader is gone.
  void transcript(const QString& link, TranscriptDone done);

 private:
  void read_track(const QUrl& watch, const QString& video_id, const std::string& page, TranscriptDone done);

  VideoHosts hosts_;
  QNetworkAccessManager network_;
};

}  // namespace travik::app
