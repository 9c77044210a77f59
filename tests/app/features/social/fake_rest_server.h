// A hosted backend of our own for one test: every table read is answered
// by `answer` (table name and query in, status and body out) and recorded.
// Plain HTTP on the loopback address, one request per connection.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

#include "app/shell/backend/backend_config.h"
#include "tests/app/shell/qt_application.h"

namespace travik::features::social::test {

struct Answer {
  int status = 200;
  QByteArray body = "[]";
};

struct RecordedRead {
  QString table;
  QUrlQuery query;
};

class FakeRestServer : public QObject {
 public:
  std::function<Answer(const QString& table, const QUrlQuery& query)> answer = [](const QString&, const QUrlQuery&) {
    return Answer{};
  };
  QList<RecordedRead> reads;

  // Makes the application object first when there is none: declare it
  // before the clients that talk to it.
  FakeRestServer() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      }
    });
  }

  app::BackendConfig config() const {
    app::BackendConfig c;
    c.supabase_url = QString("http://127.0.0.1:%1").arg(server_.serverPort());
    c.supabase_anon_key = "anon";
    return c;
  }

  template <class Condition>
  static bool wait_until(Condition done, int ms = 10'000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

 private:
  void serve(QTcpSocket* socket) {
    QByteArray& request = pending_[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n")) return;
    // "GET /rest/v1/<table>?<query> HTTP/1.1"
    const QUrl target(QString::fromUtf8(request.split(' ').value(1)));
    pending_.remove(socket);
    const QString table = target.path().section('/', 3);
    const QUrlQuery query(target);
    reads.push_back({table, query});
    const Answer a = answer(table, query);
    socket->write("HTTP/1.1 " + QByteArray::number(a.status) + " X\r\nContent-Type: application/json\r\n" +
                  "Content-Length: " + QByteArray::number(a.body.size()) + "\r\nConnection: close\r\n\r\n" + a.body);
    socket->disconnectFromHost();
  }

  bool app_ready_ = (app::test::ensure_qt_application(), true);
  QTcpServer server_;
  QHash<QTcpSocket*, QByteArray> pending_;
};

}  // namespace travik::features::social::test
