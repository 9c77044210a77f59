// Reads what the learner typed into a text source: a Wikipedia article
// link as its article, another web page as its readable text, a topic as
// its best-ranked Wikipedia article. Pages are turned into text on a
// worker thread, never on the UI thread.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QThreadPool>

#include "app/shell/main_thread_post.h"
#include "app/shell/websources/wikipedia_reader.h"

namespace travik::app {

class WebSourceService final : public QObject {
  Q_OBJECT

 public:
  // On `pool` pages are turned into text; it must outlive this object's work.
  WebSourceService(WikipediaHosts hosts, QThreadPool* pool, QObject* parent = nullptr);

  // `done` runs once, on this object's thread, unless the service is gone.
  void fetch(const QString& typed, SourceDone done);
  void wikipedia_article(const QString& topic, const QString& language, SourceDone done);

 private:
  void fetch_page(const QUrl& url, SourceDone done);

  WikipediaHosts hosts_;
  WikipediaReader wikipedia_;
  QNetworkAccessManager network_;
  QThreadPool* pool_;
  app::MainThreadPost post_;
};

}  // namespace travik::app
