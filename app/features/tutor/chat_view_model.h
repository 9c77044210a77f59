// The tutor chat: the conversation shown, the composer's text, sending
// through the route the AI resolver picks at each send, and keeping the
// conversation within the model's context window (a warning, or a
// compaction the core makes).
//
// A reply belongs to the chat it was asked in: "new chat" ends the turns
// still running first, and a reply that arrives after it is dropped. Sends
// may overlap; `isSending` stays true until the last one ends.
#pragma once

#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "chat_message_list.h"
#include "tutor_chat_core.h"

namespace travik::features::tutor {

class ChatViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(ChatMessageList* messages READ messages CONSTANT)
  Q_PROPERTY(int messageCount READ message_count NOTIFY stateChanged)
  Q_PROPERTY(QString inputText READ input_text WRITE set_input_text NOTIFY inputTextChanged)
  Q_PROPERTY(bool isSending READ is_sending NOTIFY stateChanged)
  Q_PROPERTY(bool isCompacting READ is_compacting NOTIFY stateChanged)
  Q_PROPERTY(
      bool showCompactionWarning READ show_compaction_warning WRITE set_show_compaction_warning NOTIFY stateChanged)
  Q_PROPERTY(QStringList starterPrompts READ starter_prompts CONSTANT)

 public:
  explicit ChatViewModel(QObject* parent = nullptr);
  // For tests: the core and the pool that runs the work.
  ChatViewModel(std::shared_ptr<TutorChatCore> core, QThreadPool* pool, QObject* parent = nullptr);

  ChatMessageList* messages() { return &messages_; }
  int message_count() const { return messages_.rowCount(); }
  QString input_text() const { return input_text_; }
  void set_input_text(const QString& text);
  bool is_sending() const { return sends_in_flight_ > 0; }
  bool is_compacting() const { return is_compacting_; }
  bool show_compaction_warning() const { return show_compaction_warning_; }
  void set_show_compaction_warning(bool show);
  QStringList starter_prompts() const;
  const std::string& chat_id() const { return chat_id_; }

  // Sends the composer's text, trimmed; blank text does nothing.
  Q_INVOKABLE void send();
  Q_INVOKABLE void startNewChat();
  // Stops waiting for the replies still out (Escape, or the working row's
  // Stop): they are dropped when they come, and the questions stay.
  Q_INVOKABLE void cancelReply();
  // The user's "Compact": with the route of this moment; turns the warning
  // off when it succeeds.
  Q_INVOKABLE void compact();

  // The header's line and mascot mood, and the working row's label, for
  // the given effort ("fast", "balanced", "thinking").
  Q_INVOKABLE QString statusPhrase(bool hasError, bool sending, const QString& effort) const;
  Q_INVOKABLE QString statusMood(bool hasError, bool sending) const;
  Q_INVOKABLE QString workingLabel(const QString& effort) const;

 signals:
  void stateChanged();
  void inputTextChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  struct SendOutcome {
    facade::FfiAiProviderConfig config;
    std::expected<facade::FfiChatMessage, QString> reply;
  };

  void finish_send(const std::string& chat_id, const std::string& token, quint64 generation, SendOutcome& outcome);
  void check_context_policy(const facade::FfiAiProviderConfig& config);
  void run_compaction(std::optional<facade::FfiAiProviderConfig> config, bool is_auto);

  std::shared_ptr<TutorChatCore> core_;
  ChatMessageList messages_;
  QString input_text_;
  std::string chat_id_;
  int sends_in_flight_ = 0;
  quint64 send_generation_ = 0;            // raised by a cancel: older replies are dropped
  std::vector<std::string> reply_tokens_;  // the turns still out
  bool is_compacting_ = false;
  bool show_compaction_warning_ = false;
};

}  // namespace travik::features::tutor
