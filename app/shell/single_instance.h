// Keeps one running Travik per user. A second start (for example the
// desktop opening a travik:// link) hands its URLs and files to the
// running instance over a local socket and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>

namespace travik::app {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit SingleInstance(QString server_name, QObject* parent = nullptr);

  static QString default_server_name();

  // True when a running instance took the arguments.
  bool forward_to_running(const QStringList& arguments) const;
  // Starts taking arguments from later starts.
  bool listen();

 signals:
  void argumentsReceived(const QStringList& arguments);

 private:
  void read_connection(QLocalSocket* socket);

  QString server_name_;
  QLocalServer server_;
};

}  // namespace travik::app
