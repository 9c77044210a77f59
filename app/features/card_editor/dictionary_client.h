// Fetches one dictionary answer. The application uses the network
// (NetworkDictionaryClient); tests a fake or a local server.
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QUrl>
#include <functional>
#include <optional>

namespace travik::features::card_editor {

class DictionaryClient {
 public:
  virtual ~DictionaryClient() = default;
  // Calls `done` later on the calling (main) thread with the body whatever
  // the HTTP status, or none on a transport error, a timeout or an answer
  // larger than the limit.
  virtual void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) = 0;
};

class NetworkDictionaryClient final : public DictionaryClient {
 public:
  // `timeout_ms` bounds the whole request; `max_bytes` the answer.
  NetworkDictionaryClient(int timeout_ms, qint64 max_bytes);
  void fetch(const QUrl& url, std::function<void(std::optional<QByteArray>)> done) override;

 private:
  QNetworkAccessManager manager_;
  int timeout_ms_;
  qint64 max_bytes_;
};

}  // namespace travik::features::card_editor
