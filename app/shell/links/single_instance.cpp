#include "app/shell/links/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

namespace travik::app {
namespace {
constexpr int kConnectMilliseconds = 500;
constexpr qint64 kMaxMessageBytes = 64 * 1024;  // a few URLs, never more
// Starts every message, so a start with nothing to open still says
// something and a message cut short is told from a complete one.
constexpr char kHello[] = "travik-open\n";
// Starts a message that carries a reminder's id instead.
constexpr char kReminder[] = "travik-remind\n";
// The whole message when a reminder a timer showed was clicked.
constexpr char kReminderTap[] = "travik-reminder-tapped\n";
// A question (the desktop search's) answered on the same connection with
// kLockOpen or kLockShut.
constexpr char kLockQuestion[] = "travik-lock?\n";
constexpr char kLockOpen[] = "open\n";
constexpr char kLockShut[] = "shut\n";
}  // namespace

SingleInstance::SingleInstance(QString server_name, QObject* parent)
    : QObject(parent), server_name_(std::move(server_name)) {}

QString SingleInstance::default_server_name() {
  QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (runtime.isEmpty()) runtime = QDir::tempPath();
  return QDir(runtime).filePath("travik.sock");
}

void SingleInstance::bring_to_front(QWindow* window) {
  if (!window) return;
  window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->requestActivate();
}

bool SingleInstance::forward_to_running(const QStringList& items) const {
  return send(QByteArray(kHello) + items.join('\n').toUtf8());
}

bool SingleInstance::forward_reminder(const QString& id) const { return send(QByteArray(kReminder) + id.toUtf8()); }

bool SingleInstance::forward_reminder_tap() const { return send(kReminderTap); }

std::optional<bool> SingleInstance::ask_unlocked() const {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(kConnectMilliseconds)) return std::nullopt;
  socket.write(kLockQuestion);
  socket.flush();
  QByteArray answer;
  while (!answer.endsWith('\n') && answer.size() < 16 && socket.waitForReadyRead(kConnectMilliseconds)) {
    answer += socket.read(16);
  }
  if (answer == kLockOpen) return true;
  if (answer == kLockShut) return false;
  return std::nullopt;
}

bool open_in_travik(const SingleInstance& instance, const QStringList& items, const QString& program) {
  return instance.forward_to_running(items) || QProcess::startDetached(program, items);
}

bool SingleInstance::send(const QByteArray& message) const {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(kConnectMilliseconds)) return false;
  socket.write(message);
  socket.flush();
  socket.waitForBytesWritten(kConnectMilliseconds);
  socket.disconnectFromServer();
  return true;
}

bool SingleInstance::listen() {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) read_connection(socket);
  });
  if (server_.listen(server_name_)) return true;
  // A socket left behind by an instance that crashed.
  QLocalServer::removeServer(server_name_);
  return server_.listen(server_name_);
}

void SingleInstance::read_connection(QLocalSocket* socket) {
  auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
    buffer->append(socket->readAll());
    if (buffer->size() > kMaxMessageBytes) socket->abort();
    if (*buffer == kLockQuestion) {
      buffer->clear();
      socket->write(unlocked_ && unlocked_() ? kLockOpen : kLockShut);
      socket->flush();
      socket->disconnectFromServer();
    }
  });
  connect(socket, &QLocalSocket::disconnected, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    socket->deleteLater();
    if (*buffer == kReminderTap) {
      emit reminderTapped();
      return;
    }
    if (buffer->startsWith(kReminder) && buffer->size() <= kMaxMessageBytes) {
      emit reminderDue(QString::fromUtf8(buffer->mid(sizeof(kReminder) - 1)).trimmed());
      return;
    }
    if (!buffer->startsWith(kHello) || buffer->size() > kMaxMessageBytes) return;
    emit activationRequested();
    emit argumentsReceived(QString::fromUtf8(buffer->mid(sizeof(kHello) - 1)).split('\n', Qt::SkipEmptyParts));
  });
}

}  // namespace travik::app
