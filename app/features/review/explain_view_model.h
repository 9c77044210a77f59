// The explanation of one card, streamed from a language model: the text as
// it arrives, the finished text, or what went wrong, then a short follow-up
// chat about the card. The learner can stop the stream; closing the
// overlay stops it too, and nothing that arrives for a stopped stream is
// shown.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "app/shell/frame/app_services.h"
#include "app/shell/frame/async_view_model.h"
#include "app/shell/main_thread_post.h"
#include "card_explainer.h"

namespace travik::features {

class ExplainViewModel : public app::AsyncViewModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(travik::app::AppServices* services READ services WRITE set_services NOTIFY servicesChanged)
  Q_PROPERTY(QString cardId MEMBER card_id_ NOTIFY configChanged)
  Q_PROPERTY(QString deckId MEMBER deck_id_ NOTIFY configChanged)
  // The text received so far (plain text; the model's Markdown unrendered).
  Q_PROPERTY(QString streamingText READ streaming_text NOTIFY textChanged)
  // The whole text once the stream ended (or was stopped); empty before.
  Q_PROPERTY(QString explanation READ explanation NOTIFY textChanged)
  // A request or a stream is running.
  Q_PROPERTY(bool isExplaining READ is_explaining NOTIFY stateChanged)
  // The follow-up chat, oldest first: [{ id, role ("user", "assistant"), content }].
  Q_PROPERTY(QVariantList chatMessages READ chat_messages NOTIFY chatChanged)
  Q_PROPERTY(bool isSendingChat READ is_sending_chat NOTIFY chatChanged)

 public:
  explicit ExplainViewModel(QObject* parent = nullptr);
  // For tests. `explainer` must not be null; `pool` (null: Qt's shared pool)
  // must outlive the model's work.
  ExplainViewModel(std::shared_ptr<review::CardExplainer> explainer, QThreadPool* pool, QObject* parent = nullptr);
  // Stops a running stream.
  ~ExplainViewModel() override;

  app::AppServices* services() const { return services_; }
  void set_services(app::AppServices* services);
  QString streaming_text() const { return streaming_text_; }
  QString explanation() const { return explanation_; }
  bool is_explaining() const { return is_explaining_; }
  QVariantList chat_messages() const { return chat_messages_; }
  bool is_sending_chat() const { return sending_chat_ > 0; }

  // Starts an explanation of the card (again, after a failure or a stop).
  Q_INVOKABLE void explain();
  // Stops the running stream, keeping the text received so far.
  Q_INVOKABLE void cancel();
  // Asks a follow-up question (trimmed; blank asks nothing). The question
  // shows at once and stays when the model fails.
  Q_INVOKABLE void sendChat(const QString& question);

 signals:
  void servicesChanged();
  void configChanged();
  void textChanged();
  void stateChanged();
  void chatChanged();

 private:
  class Sink;
  void on_token(const QString& token, const QString& text);
  void on_complete(const QString& token, std::uint32_t input_tokens, std::uint32_t output_tokens,
                   std::int64_t est_usd_cents);
  void on_error(const QString& token, const QString& message);
  void end_stream();
  void set_explaining(bool on);
  void cancel_on_worker(const std::string& token);

  QPointer<app::AppServices> services_;
  std::shared_ptr<review::CardExplainer> explainer_;
  QThreadPool* pool_ = nullptr;
  QString card_id_;
  QString deck_id_;
  QString streaming_text_;
  QString explanation_;
  bool is_explaining_ = false;
  QString stream_token_;  // the stream whose text is wanted; empty: none
  QVariantList chat_messages_;
  int sending_chat_ = 0;  // questions waiting for their reply
  QString chat_id_;       // this overlay's chat in the core
  app::MainThreadPost post_;
};

}  // namespace travik::features
