// Keeps one running Travik per user. A second start (for example the
// desktop opening a travik:// link) hands its URLs and files to the
// running instance over a local socket and ends. Every such start, also
// one with nothing to open, asks the running instance to come to the front.
// Items are sent as absolute URLs (see opened_items.h): the running
// instance has its own working directory.
//
// The running instance greets every connection first, from its event loop:
// a start hands itself over only to an instance that greets, so never to
// one that no longer answers (stopped, or its loop gone). A quitting
// instance stops listening; it holds the instance lock (a file lock beside
// the socket) until its process ends, so a start can tell it is still
// there (earlier_instance.h).
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QWindow>
#include <functional>
#include <optional>

namespace travik::app {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The lock file is `server_name` with ".lock" added.
  explicit SingleInstance(QString server_name, QObject* parent = nullptr);
  ~SingleInstance() override;

  static QString default_server_name();
  // Shows the window (un-minimised), raises it and asks for the focus.
  static void bring_to_front(QWindow* window);

  // How a start's hand-over went: taken by an instance that greeted; a
  // listener that did not greet within a short time (an instance that no
  // longer answers, or a Travik from before the greeting); or nobody
  // listening.
  enum class Handover { taken, unanswered, nobody };
  Handover hand_over(const QStringList& items) const;
  // The items sent without waiting for a greeting, as a Travik from before
  // the greeting takes them; false when nobody listens.
  bool hand_over_unanswered(const QStringList& items) const;
  // True when a running instance took the items (possibly none).
  bool forward_to_running(const QStringList& items) const { return hand_over(items) == Handover::taken; }
  // Hands a reminder that came due to the running instance, without
  // raising its window; false when none runs.
  bool forward_reminder(const QString& id) const;
  // A reminder shown by a timer's own process was clicked: the running
  // instance comes to the front on its dashboard; false when none runs.
  bool forward_reminder_tap() const;
  // Asks the running instance whether its app lock is open (true) or
  // shut (false); nothing when none runs or it does not answer.
  std::optional<bool> ask_unlocked() const;
  // How this instance answers ask_unlocked(): `unlocked` is asked at each
  // question. Until set, it answers shut.
  void answer_lock_questions(std::function<bool()> unlocked) { unlocked_ = std::move(unlocked); }
  // Takes the instance lock, which marks this process as the running Travik
  // until it ends (also while it quits); false while another process holds
  // it. Kept until this object is destroyed.
  bool take_lock();
  // Starts taking arguments from later starts.
  bool listen();
  // Stops taking them, for a quit: the socket goes, and later starts wait
  // for the lock instead.
  void stop_listening();

 signals:
  // Once per later start, with its items (possibly none), after
  // activationRequested.
  void argumentsReceived(const QStringList& items);
  // A later start wants the window raised.
  void activationRequested();
  // A timer started Travik to show the pending reminder `id`.
  void reminderDue(const QString& id);
  // One of the reminders a timer showed by itself was clicked.
  void reminderTapped();

 private:
  void read_connection(QLocalSocket* socket);
  Handover send(const QByteArray& message) const;

  QString server_name_;
  QLocalServer server_;
  std::function<bool()> unlocked_;
  int lock_fd_ = -1;
};

// Hands `items` to the running Travik through `instance`, else starts
// `program` with them; false when neither worked.
bool open_in_travik(const SingleInstance& instance, const QStringList& items, const QString& program);

}  // namespace travik::app
