#include "app/shell/links/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>

namespace travik::app {
namespace {
constexpr int kConnectMilliseconds = 500;
// How long a running instance's event loop may take to greet: far more
// than an answering loop needs, short enough for a start to go on.
constexpr int kGreetingMilliseconds = 1000;
// The running instance's first words on every connection.
constexpr char kGreeting[] = "travik-here\n";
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

// Reads from `socket` until `buffer` holds at least `wanted` bytes, or the
// socket stays silent for `milliseconds`.
void read_up_to(QLocalSocket& socket, QByteArray& buffer, qsizetype wanted, int milliseconds) {
  buffer += socket.readAll();
  while (buffer.size() < wanted && socket.waitForReadyRead(milliseconds)) buffer += socket.readAll();
}

// Connects to the running instance and waits for its greeting: `nobody`
// when nothing listens, `unanswered` when no greeting came (the socket
// stays open, for a Travik from before the greeting).
SingleInstance::Handover greeted(QLocalSocket& socket, const QString& server_name) {
  socket.connectToServer(server_name);
  if (!socket.waitForConnected(kConnectMilliseconds)) return SingleInstance::Handover::nobody;
  QByteArray first;
  read_up_to(socket, first, sizeof(kGreeting) - 1, kGreetingMilliseconds);
  return first == kGreeting ? SingleInstance::Handover::taken : SingleInstance::Handover::unanswered;
}

void write_and_leave(QLocalSocket& socket, const QByteArray& message) {
  socket.write(message);
  socket.flush();
  socket.waitForBytesWritten(kConnectMilliseconds);
  socket.disconnectFromServer();
}

}  // namespace

SingleInstance::SingleInstance(QString server_name, QObject* parent)
    : QObject(parent), server_name_(std::move(server_name)) {}

SingleInstance::~SingleInstance() {
  if (lock_fd_ >= 0) ::close(lock_fd_);  // the lock goes with it
}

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

namespace {

QByteArray open_message(const QStringList& items) { return QByteArray(kHello) + items.join('\n').toUtf8(); }

}  // namespace

SingleInstance::Handover SingleInstance::hand_over(const QStringList& items) const { return send(open_message(items)); }

bool SingleInstance::hand_over_unanswered(const QStringList& items) const {
  QLocalSocket socket;
  socket.connectToServer(server_name_);
  if (!socket.waitForConnected(kConnectMilliseconds)) return false;
  write_and_leave(socket, open_message(items));
  return true;
}

bool SingleInstance::forward_reminder(const QString& id) const {
  return send(QByteArray(kReminder) + id.toUtf8()) == Handover::taken;
}

bool SingleInstance::forward_reminder_tap() const { return send(kReminderTap) == Handover::taken; }

std::optional<bool> SingleInstance::ask_unlocked() const {
  QLocalSocket socket;
  if (greeted(socket, server_name_) != Handover::taken) return std::nullopt;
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

SingleInstance::Handover SingleInstance::send(const QByteArray& message) const {
  QLocalSocket socket;
  const Handover greeting = greeted(socket, server_name_);
  if (greeting == Handover::taken) write_and_leave(socket, message);
  return greeting;
}

bool SingleInstance::take_lock() {
  if (lock_fd_ >= 0) return true;
  const QByteArray path = QFile::encodeName(server_name_ + ".lock");
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // no place for a lock: nothing to wait for either
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  lock_fd_ = fd;
  return true;
}

void SingleInstance::stop_listening() { server_.close(); }

bool SingleInstance::listen() {
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      socket->write(kGreeting);
      socket->flush();
      read_connection(socket);
    }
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
