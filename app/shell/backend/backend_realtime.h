// Live changes from the backend over its WebSocket, in Phoenix v1 frames:
// joins channels with the session's access token, keeps the connection
// alive with heartbeats, reconnects after a loss with growing waits and
// joins its channels again. A change names its table and event only; the
// listener reads the rows it needs.
#pragma once

#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <QWebSocket>

#include "app/shell/backend/backend_config.h"

namespace travik::app {

class BackendRealtime : public QObject {
  Q_OBJECT

 public:
  explicit BackendRealtime(BackendConfig config, QObject* parent = nullptr);
  ~BackendRealtime() override;

  // The session's access token; sent to the channels already joined.
  void set_access_token(const QString& token);
  // Joins `channel` (for example "nudges_inbox"), now or once connected.
  void join(const QString& channel);
  void leave(const QString& channel);
  // Closes the connection and forgets the channels.
  void stop();

  bool connected() const { return socket_.state() == QAbstractSocket::ConnectedState; }

  // Waits between reconnection attempts grow from `first_ms` to at most `max_ms`.
  void set_reconnect_waits(int first_ms, int max_ms);
  void set_heartbeat_interval(int ms) { heartbeat_.setInterval(ms); }

 signals:
  void joined(const QString& channel);
  void join_refused(const QString& channel, const QString& reason);
  void changed(const QString& channel, const QString& table, const QString& event);
  void connection_lost();

 private:
  void open();
  void on_connected();
  void on_disconnected();
  void on_message(const QString& text);
  void send(const QString& topic, const QString& event, const QJsonObject& payload);
  void send_join(const QString& channel);
  void beat();

  BackendConfig config_;
  QWebSocket socket_;
  QString token_;
  QSet<QString> channels_;
  QTimer heartbeat_;
  QTimer reconnect_;
  int next_ref_ = 0;
  QString awaited_heartbeat_;
  int first_wait_ms_ = 1000;
  int max_wait_ms_ = 30'000;
  int wait_ms_ = 1000;
  bool stopped_ = true;
};

}  // namespace travik::app
