/*
 * Keeps one WebSocket to the backend and the set of channels wanted on it. join records a channel
 * and opens the socket if needed; on_connected then sends a join for each recorded channel, so a
 * first connection and a reconnection take the same path. After a loss the reconnect timer calls
 * open again, with waits that double up to a limit. stop empties the set and sets stopped_, which
 * blocks reopening until the next join.
 */
#include "app/shell/backend/backend_realtime.h"

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

namespace travik::app {
namespace {

constexpr qint64 kMaxFrame = 64 * 1024;
const QString kTopicPrefix = "realtime:";

}  // namespace

BackendRealtime::BackendRealtime(BackendConfig config, QObject* parent) : QObject(parent), config_(std::move(config)) {
  // A message can be split over several frames, so the whole message is bounded as well as the
  // single frame.
  socket_.setMaxAllowedIncomingMessageSize(kMaxFrame);
  socket_.setMaxAllowedIncomingFrameSize(kMaxFrame);
  heartbeat_.setInterval(25'000);
  reconnect_.setSingleShot(true);
  connect(&socket_, &QWebSocket::connected, this, &BackendRealtime::on_connected);
  connect(&socket_, &QWebSocket::disconnected, this, &BackendRealtime::on_disconnected);
  connect(&socket_, &QWebSocket::textMessageReceived, this, &BackendRealtime::on_message);
  connect(&heartbeat_, &QTimer::timeout, this, &BackendRealtime::beat);
  connect(&reconnect_, &QTimer::timeout, this, &BackendRealtime::open);
}

BackendRealtime::~BackendRealtime() { stop(); }

void BackendRealtime::set_reconnect_waits(int first_ms, int max_ms) {
  first_wait_ms_ = wait_ms_ = first_ms;
  max_wait_ms_ = max_ms;
}

void BackendRealtime::set_access_token(const QString& token) {
  // Kept while disconnected too, because send_join puts it into every later join.
  token_ = token;
  if (!connected()) return;
  for (const QString& channel : channels_) send(kTopicPrefix + channel, "access_token", {{"access_token", token_}});
}

void BackendRealtime::join(const QString& channel) {
  channels_.insert(channel);
  stopped_ = false;
  // While the socket is still connecting or closing, nothing is sent here; the channel waits in
  // channels_ for the next on_connected.
  if (connected())
    send_join(channel);
  else if (socket_.state() == QAbstractSocket::UnconnectedState && !reconnect_.isActive())
    open();
}

void BackendRealtime::leave(const QString& channel) {
  if (channels_.remove(channel) && connected()) send(kTopicPrefix + channel, "phx_leave", {});
}

void BackendRealtime::stop() {
  // Set before the close, because on_disconnected reads it: a deliberate close must neither report
  // a loss nor start the reconnect timer.
  stopped_ = true;
  channels_.clear();
  heartbeat_.stop();
  reconnect_.stop();
  socket_.close();
}

void BackendRealtime::open() {
  if (!config_.backend_configured() || stopped_) return;
  QUrl url(config_.backend_url("/realtime/v1/websocket"));
  url.setScheme(url.scheme() == "https" ? "wss" : "ws");
  url.setQuery(QUrlQuery{{"apikey", config_.supabase_anon_key}, {"vsn", "1.0.0"}});
  socket_.open(url);
}

void BackendRealtime::on_connected() {
  wait_ms_ = first_wait_ms_;
  // A heartbeat left over from the previous connection gets no answer on this one, and beat would
  // abort the new connection at its first tick.
  awaited_heartbeat_.clear();
  heartbeat_.start();
  for (const QString& channel : channels_) send_join(channel);
}

void BackendRealtime::on_disconnected() {
  heartbeat_.stop();
  if (stopped_) return;
  emit connection_lost();
  reconnect_.start(wait_ms_);
  // With the default limits the waits run 1, 2, 4, 8, 16 and then 30 seconds, until a connection
  // resets them.
  wait_ms_ = std::min(wait_ms_ * 2, max_wait_ms_);
}

// A heartbeat still unanswered when the next is due means the connection is
// gone though the socket has not noticed; closing it starts a reconnection.
void BackendRealtime::beat() {
  if (!awaited_heartbeat_.isEmpty()) {
    socket_.abort();
    return;
  }
  // send raises next_ref_ before using it, so the reference is worked out ahead: at 7, both sides
  // hold "8". No other send may come between these two lines.
  awaited_heartbeat_ = QString::number(next_ref_ + 1);
  send("phoenix", "heartbeat", {});
}

void BackendRealtime::send(const QString& topic, const QString& event, const QJsonObject& payload) {
  const QJsonObject frame{
      {"topic", topic}, {"event", event}, {"payload", payload}, {"ref", QString::number(++next_ref_)}};
  socket_.sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void BackendRealtime::send_join(const QString& channel) {
  send(kTopicPrefix + channel, "phx_join", {{"access_token", token_}, {"config", QJsonObject{}}});
}

void BackendRealtime::on_message(const QString& text) {
  // Text that is not a JSON object gives an empty frame, whose empty topic is dropped below.
  const QJsonObject frame = QJsonDocument::fromJson(text.toUtf8()).object();
  const QString topic = frame.value("topic").toString();
  const QString event = frame.value("event").toString();
  const QJsonObject payload = frame.value("payload").toObject();
  if (topic == "phoenix") {
    if (frame.value("ref").toString() == awaited_heartbeat_) awaited_heartbeat_.clear();
    return;
  }
  if (!topic.startsWith(kTopicPrefix)) return;
  const QString channel = topic.mid(kTopicPrefix.size());
  if (!channels_.contains(channel)) return;
  if (event == "phx_reply") {
    const QString status = payload.value("status").toString();
    // A reply can answer a message other than the join, so "ok" alone is not taken as joined.
    if (status == "ok" && payload.value("response").toObject().contains("postgres_changes")) emit joined(channel);
    if (status == "error")
      emit join_refused(channel, payload.value("response").toObject().value("reason").toString().left(200));
  } else if (event == "postgres_changes") {
    const QJsonObject data = payload.value("data").toObject();
    emit changed(channel, data.value("table").toString().left(64), data.value("type").toString().left(16));
  }
}

}  // namespace travik::app
