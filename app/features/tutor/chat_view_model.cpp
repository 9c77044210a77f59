/*
 * Runs the tutor chat for QML: it adds the learner's question at once, lets a worker fetch the
 * answer, and applies the result back in the view model. Each send carries the chat id, a token
 * and the send generation of its start, and finish_send uses these to tell a reply still wanted
 * from one given up. After a send ends, the context policy may raise a warning or start a
 * compaction. A compaction works on a snapshot of the messages, so the chat stays usable
 * meanwhile.
 */
#include "chat_view_model.h"

#include <QSet>
#include <QUuid>
#include <utility>

#include "app/shell/ai/ai_config.h"
#include "app/shell/ai/ai_effort.h"
#include "app/shell/ai/ai_failure_text.h"
#include "facade_tutor_chat_core.h"
#include "tutor/logic/chat_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::tutor {
namespace {

// A random UUID as plain text; chats, the learner's messages and reply tokens all take their ids
// from here.
std::string new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

// Until sign-in exists every learner is the local user.

}  // namespace

ChatViewModel::ChatViewModel(QObject* parent) : AsyncViewModel(parent), chat_id_(new_id()) {}

ChatViewModel::ChatViewModel(std::shared_ptr<TutorChatCore> core, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), core_(std::move(core)), chat_id_(new_id()) {}

void ChatViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // Null services leave the current core in place. The route is passed as a source, not a value,
  // so current_config asks it again on each call.
  if (services) {
    core_ = std::make_shared<FacadeTutorChatCore>(services->core_source(), app::ai_config::route_of(services));
  }
}

void ChatViewModel::set_input_text(const QString& text) {
  // An unchanged text emits nothing, which keeps a two-way binding with the composer from going
  // round again.
  if (input_text_ == text) return;
  input_text_ = text;
  emit inputTextChanged();
}

void ChatViewModel::set_show_compaction_warning(bool show) {
  if (show_compaction_warning_ == show) return;
  show_compaction_warning_ = show;
  emit stateChanged();
}

QStringList ChatViewModel::starter_prompts() const {
  QStringList prompts;
  for (const char* prompt : ::travik::tutor::kStarterPrompts) prompts.append(QString::fromUtf8(prompt));
  return prompts;
}

void ChatViewModel::send() {
  const QString text = input_text_.trimmed();
  if (text.isEmpty()) return;
  set_input_text({});
  set_error({});
  facade::FfiChatMessage mine;
  mine.id = new_id();
  mine.role = "user";
  mine.content = text.toStdString();
  // Added before the core is checked, so the question stays in the list even when no database is
  // there to answer it.
  messages_.append(std::move(mine));
  if (!core_ || !core_->available()) {
    emit stateChanged();
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  // From here the send counts as running, until finish_send lowers the count or cancelReply sets
  // it to zero.
  ++sends_in_flight_;
  emit stateChanged();
  // Copies of the state at the start; finish_send compares them with the members, which may have
  // moved on by then.
  const std::string chat_id = chat_id_;
  const quint64 generation = send_generation_;
  const std::string token = new_id();
  reply_tokens_.push_back(token);
  // The config slot stays empty here and is filled on the worker, just before the call.
  ChatSendRequest request{chat_id,
                          app::current_user_id_of(services()),
                          text.toStdString(),
                          {},
                          app::to_ffi_effort(app::stored_effort(app::settings_file_of(services()))),
                          token};
  run_action<SendOutcome>(
      [core = core_, request]() mutable -> app::Outcome<SendOutcome> {
        request.config = core->current_config();
        auto reply = core->send_chat_message(request);
        // A failed reply travels inside a successful outcome, so finish_send also runs for
        // failures and can drop the token and lower the count. The config goes along so that the
        // policy check uses the model that was asked.
        return SendOutcome{request.config, std::move(reply)};
      },
      [this, chat_id, token, generation](SendOutcome& outcome) { finish_send(chat_id, token, generation, outcome); });
}

void ChatViewModel::finish_send(const std::string& chat_id, const std::string& token, quint64 generation,
                                SendOutcome& outcome) {
  std::erase(reply_tokens_, token);
  if (generation != send_generation_) return;  // the learner stopped waiting for it
  --sends_in_flight_;
  if (chat_id != chat_id_) {
    // Asked in a chat the learner has left: it stays in the core's store only.
    emit stateChanged();
    return;
  }
  if (outcome.reply) {
    messages_.append(std::move(*outcome.reply));
  } else {
    // A failed model call gets the shared wording; for an error that wording doesn't cover, the
    // core's own text follows the prefix.
    set_error(
        app::ai_call_failure_text(outcome.reply.error()).value_or("Failed to get response: " + outcome.reply.error()));
  }
  emit stateChanged();
  // Runs after a failed reply too, as the question has already made the conversation longer.
  check_context_policy(outcome.config);
}

void ChatViewModel::check_context_policy(const facade::FfiAiProviderConfig& config) {
  if (!core_ || messages_.messages().empty()) return;
  const auto action = core_->check_chat_context_policy(config.model, messages_.messages());
  // No verdict leaves the warning as it stands.
  if (!action) return;
  switch (*action) {
    case facade::FfiContextAction::Proceed: set_show_compaction_warning(false); break;
    case facade::FfiContextAction::WarnUser: set_show_compaction_warning(true); break;
    // Compacts with the config of the send that just ended, whereas the user's own compact()
    // resolves the route afresh.
    case facade::FfiContextAction::AutoCompact: run_compaction(config, true); break;
  }
}

void ChatViewModel::compact() { run_compaction(std::nullopt, false); }

void ChatViewModel::run_compaction(std::optional<facade::FfiAiProviderConfig> config, bool is_auto) {
  // One compaction at a time: each replaces the whole list from its own snapshot, so a second one
  // could undo the first.
  if (!core_ || !core_->available() || is_compacting_) return;
  is_compacting_ = true;
  emit stateChanged();
  const std::string chat_id = chat_id_;
  // A copy, since the worker reads it while sends may still append to the live list.
  const auto snapshot = messages_.messages();
  const QString kept_error = error();
  run_action<std::vector<facade::FfiChatMessage>>(
      [core = core_, snapshot, config]() -> app::Outcome<std::vector<facade::FfiChatMessage>> {
        auto compacted = core->compact_chat_messages(snapshot, config ? *config : core->current_config());
        if (!compacted) {
          // A failed model call in the shared words; any other failure as it came.
          return std::unexpected("Couldn't compact chat history: " +
                                 app::ai_call_failure_text(compacted.error()).value_or(compacted.error()));
        }
        return std::move(*compacted);
      },
      [this, chat_id, snapshot, is_auto](std::vector<facade::FfiChatMessage>& compacted) {
        // Reset before the chat is compared, so a result for a chat already left still frees the
        // next compaction.
        is_compacting_ = false;
        if (chat_id == chat_id_) {
          // Messages that arrived while the core compacted come after the summary.
          QSet<QString> sent;
          // Messages are told apart by id. If the snapshot held a and b, and c arrived meanwhile,
          // a core result of s becomes s, c.
          for (const auto& message : snapshot) sent.insert(QString::fromStdString(message.id));
          for (const auto& message : messages_.messages()) {
            if (!sent.contains(QString::fromStdString(message.id))) compacted.push_back(message);
          }
          messages_.replace(std::move(compacted));
          if (!is_auto) show_compaction_warning_ = false;
        }
        emit stateChanged();
      },
      [this](const QString&) {
        is_compacting_ = false;
        emit stateChanged();
      });
  // Starting work clears the error; a compaction keeps the one shown.
  set_error(kept_error);
}

void ChatViewModel::cancelReply() {
  if (sends_in_flight_ == 0) return;
  // Every reply still out now carries an older generation. With two sends running at generation 0,
  // the generation becomes 1 and the count 0; both late replies then return before the decrement,
  // so the count can't fall to -2.
  ++send_generation_;
  sends_in_flight_ = 0;
  // The core stops the turns too: no model keeps writing for nobody, and
  // no reply the learner never saw joins the conversation. At once, on
  // this thread: a cancel never queues behind the turns it stops.
  for (const std::string& token : std::exchange(reply_tokens_, {})) core_->cancel_reply(token);
  emit stateChanged();
}

void ChatViewModel::startNewChat() {
  // The turn still running belongs to the chat being left: it ends first,
  // so no model keeps writing into a conversation nobody shows.
  cancelReply();
  // The new id also makes a compaction still running drop its result, because it compares the id
  // it started with.
  chat_id_ = new_id();
  messages_.replace({});
  set_input_text({});
  set_error({});
  show_compaction_warning_ = false;
  emit stateChanged();
}

// The phrase, mood and label take their state as arguments rather than from members, so a QML
// binding follows whatever properties it passes in.
QString ChatViewModel::statusPhrase(bool hasError, bool sending, const QString& effort) const {
  return QString::fromStdString(::travik::tutor::chat_status_phrase(hasError, sending, effort.toStdString()));
}

QString ChatViewModel::statusMood(bool hasError, bool sending) const {
  return QString::fromStdString(::travik::tutor::chat_status_mood(hasError, sending));
}

QString ChatViewModel::workingLabel(const QString& effort) const {
  return QString::fromStdString(::travik::tutor::chat_working_label(effort.toStdString()));
}

}  // namespace travik::features::tutor
