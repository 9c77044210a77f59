// Reads a Wikipedia article as a text source: a topic is searched and its
// best-ranked article read, or an article is read by its title. Through
// the Wikipedia API as plain text, never HTML; each answer bounded in size
// and time. The hosts are settings (travik.websources.*), used only when
// they are https, or http on this machine.
#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <expected>
#include <functional>

#include "app/shell/websources/logic/web_source.h"

namespace travik::app {

using SourceOutcome = std::expected<WebSource, WebSourceError>;
using SourceDone = std::function<void(SourceOutcome)>;

struct WikipediaHosts {
  QString api_template;  // "https://{lang}.wikipedia.org/w/api.php"
  QString domain;        // "wikipedia.org"

  static constexpr char kApiKey[] = "travik.websources.wikipediaApi";
  static constexpr char kDomainKey[] = "travik.websources.wikipediaDomain";
  // From a settings file (AppServices::settings_file()), the public hosts
  // when unset.
  static WikipediaHosts from_settings(const QString& settings_file);
};

// Whether requests may go to `url`: https, or plain http to loopback.
bool allowed_source_address(const QUrl& url);

class WikipediaReader final : public QObject {
  Q_OBJECT

 public:
  explicit WikipediaReader(WikipediaHosts hosts, QObject* parent = nullptr);

  // `done` runs once, on this object's thread, unless the reader is gone.
  void article_for_topic(const QString& topic, const QString& language, SourceDone done);
  void article(const QString& title, const QString& language, SourceDone done);

 private:
  using BodyDone = std::function<void(std::expected<QByteArray, WebSourceError>)>;
  void get_json(const QUrl& url, BodyDone done);

  WikipediaHosts hosts_;
  QNetworkAccessManager network_;
};

}  // namespace travik::app
