// The explanation of one card, streamed from a language model (or, with the
// experimental knowledge-graph switch on, answered at once): the text as it
// arrives, the finished text, or what went wrong; the card's tutor profile
// and the context the model was given; then a short follow-up chat about
// the card. The learner can stop the stream; closing the sheet stops it
// too, and nothing that arrives for a stopped stream is shown.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/shell/main_thread_post.h"
#include "card_explainer.h"

namespace travik::features {

class ExplainViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString cardId MEMBER card_id_ NOTIFY configChanged)
  Q_PROPERTY(QString deckId MEMBER deck_id_ NOTIFY configChanged)
  // The text received so far (the model's Markdown, unrendered).
  Q_PROPERTY(QString streamingText READ streaming_text NOTIFY textChanged)
  // The whole text once the stream ended (or was stopped); empty before.
  Q_PROPERTY(QString explanation READ explanation NOTIFY textChanged)
  // A request or a stream is running.
  Q_PROPERTY(bool isExplaining READ is_explaining NOTIFY stateChanged)
  // The sheet's chat is open; written by the sheet ("Ask more").
  Q_PROPERTY(bool showChat READ show_chat WRITE set_show_chat NOTIFY stateChanged)
  // Which view the sheet shows now (Phase).
  Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
  // When the running request started, and when its last fragment came
  // (invalid dates when none); the waiting lines count from them.
  Q_PROPERTY(QDateTime requestStartedAt READ request_started_at NOTIFY stateChanged)
  Q_PROPERTY(QDateTime lastTokenAt READ last_token_at NOTIFY lastTokenChanged)
  // { mode, headline, retrievability, lapses, isLeech }; empty when none.
  Q_PROPERTY(QVariantMap tutorProfile READ tutor_profile NOTIFY profileChanged)
  // { siblingCount, siblingCardIds, tutorMode, isKnowledgeGraph, summary };
  // empty when none.
  Q_PROPERTY(QVariantMap contextInfo READ context_info NOTIFY contextChanged)
  // The follow-up chat, oldest first: [{ id, role ("user", "assistant"), content }].
  Q_PROPERTY(QVariantList chatMessages READ chat_messages NOTIFY chatChanged)
  Q_PROPERTY(bool isSendingChat READ is_sending_chat NOTIFY chatChanged)
  // A failed chat turn: its text, and the question "Retry" asks again.
  Q_PROPERTY(QString chatError READ chat_error NOTIFY chatChanged)

 public:
  enum class Phase { Error, Loading, Streaming, Chat, Explanation };
  Q_ENUM(Phase)

  explicit ExplainViewModel(QObject* parent = nullptr);
  // For tests. `explainer` must not be null and serves every call, also once
  // services are given (they bring the log and the user); `pool` (null: the
  // services' pool, or one of its own) must outlive the model's work.
  ExplainViewModel(std::shared_ptr<explanations::CardExplainer> explainer, QThreadPool* pool,
                   QObject* parent = nullptr);
  // Stops a running stream and the follow-ups still out.
  ~ExplainViewModel() override;

  // Whose card this is, read on the UI thread per request.
  std::string user_id() const { return app::current_user_id_of(services()); }
  QString streaming_text() const { return streaming_text_; }
  QString explanation() const { return explanation_; }
  bool is_explaining() const { return is_explaining_; }
  bool show_chat() const { return show_chat_; }
  void set_show_chat(bool on);
  Phase phase() const;
  QDateTime request_started_at() const { return request_started_at_; }
  QDateTime last_token_at() const { return last_token_at_; }
  QVariantMap tutor_profile() const { return tutor_profile_; }
  QVariantMap context_info() const { return context_info_; }
  QVariantList chat_messages() const { return chat_messages_; }
  bool is_sending_chat() const { return !chat_tokens_.isEmpty(); }
  QString chat_error() const { return chat_error_; }

  // Reads the card's tutor profile (on a worker).
  Q_INVOKABLE void loadTutorProfile();
  // Starts an explanation of the card (again, after a failure or a stop).
  Q_INVOKABLE void explain();
  // Stops the running stream, keeping the text received so far.
  Q_INVOKABLE void cancel();
  // Asks a follow-up question (trimmed; blank asks nothing). The question
  // shows at once and stays when the model fails.
  Q_INVOKABLE void sendChat(const QString& question);
  // Asks the question of the failed turn again.
  Q_INVOKABLE void retryChat();
  // Stops waiting for the follow-up's reply, and the model's turn with it;
  // the question stays, without an answer or an error.
  Q_INVOKABLE void cancelChatReply();
  // For the sheet's views: whether the recall gate stands in for the text,
  // whether the mode chip shows, and the narration tiers of the waiting lines.
  Q_INVOKABLE bool gateShows(bool bodyRevealed) const;
  Q_INVOKABLE bool chipShows() const;
  Q_INVOKABLE QVariantList loadingTiers() const;
  Q_INVOKABLE QVariantList stallTiers() const;

 signals:
  void configChanged();
  void textChanged();
  void stateChanged();
  void phaseChanged();
  void lastTokenChanged();
  void profileChanged();
  void contextChanged();
  void chatChanged();

 private:
  void adopt_services(app::AppServices* services, app::AppServices* previous) override;
  class Sink;
  void explain_over_stream();
  void explain_over_knowledge_graph();
  void on_token(const QString& token, const QString& text);
  void on_complete(const QString& token, std::uint32_t input_tokens, std::uint32_t output_tokens,
                   std::int64_t est_usd_cents);
  void on_error(const QString& token, const QString& message);
  void end_stream();
  void set_explaining(bool on);
  void set_context(const explanations::ExplainContext& context);
  void record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens, std::int64_t est_usd_cents);
  void ask(QString question);
  // Stops every follow-up still out; their replies show nowhere.
  void cancel_follow_ups();
  // At once, on the main thread: a cancel never queues behind the stream it
  // stops.
  void cancel_stream(const std::string& token);
  void log_info(const QString& message, const char* context) const;
  void log_error(const QString& message, const char* context) const;

  std::shared_ptr<explanations::CardExplainer> explainer_;
  QString card_id_;
  QString deck_id_;
  QString streaming_text_;
  QString explanation_;
  bool is_explaining_ = false;
  bool show_chat_ = false;
  QDateTime request_started_at_;
  QDateTime last_token_at_;
  QVariantMap tutor_profile_;
  QVariantMap context_info_;
  QString stream_token_;  // the stream whose text is wanted; empty: none
  QVariantList chat_messages_;
  QStringList chat_tokens_;  // the follow-ups waiting for their reply
  QString chat_error_;
  QString failed_question_;
  QString chat_id_;                   // this sheet's chat in the core
  bool explanation_in_chat_ = false;  // a follow-up that carried the explanation was answered
  LoadKind knowledge_graph_load_;     // the one-shot explanation
  app::MainThreadPost post_;
};

}  // namespace travik::features
