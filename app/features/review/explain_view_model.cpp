/*
 * Runs a card's explanation stream and its follow-up chat, handing the explainer's work to
 * background jobs and taking the results back on the main thread. explain() makes a fresh token,
 * the sink tags each callback with it, and the handlers drop a callback whose token is not the
 * current stream_token_. Clearing or replacing that token is therefore what ends a stream for the
 * learner, whether or not the core has stopped yet. Chat questions have their own counter and
 * leave the stream alone.
 */
#include "explain_view_model.h"

#include <QThreadPool>
#include <QUuid>

#include "app/shell/ai/ai_config.h"
#include "explain_texts.h"
#include "facade_card_explainer.h"

namespace travik::features {

namespace rv = travik::features::review;

// Hands the stream's calls, which arrive on the core's threads, to the
// main thread, tagged with their stream; dropped once the model is gone.
class ExplainViewModel::Sink final : public facade::ExplainStreamCallback {
 public:
  Sink(ExplainViewModel* model, QString token, app::MainThreadPost::Poster post)
      : model_(model), token_(std::move(token)), post_(std::move(post)) {}

  void on_token(const std::string& text) override {
    // The text is converted and captured by value, because the posted work runs later and the
    // caller's string may be gone by then.
    post_([model = model_, token = token_, text = QString::fromStdString(text)] { model->on_token(token, text); });
  }
  void on_complete(std::uint32_t input_tokens, std::uint32_t output_tokens, std::int64_t est_usd_cents) override {
    post_([model = model_, token = token_, input_tokens, output_tokens, est_usd_cents] {
      model->on_complete(token, input_tokens, output_tokens, est_usd_cents);
    });
  }
  void on_error(const std::string& message) override {
    post_([model = model_, token = token_, message = QString::fromStdString(message)] {
      model->on_error(token, message);
    });
  }

 private:
  ExplainViewModel* model_;  // used only by posted work, which runs only while the model lives
  QString token_;
  app::MainThreadPost::Poster post_;
};

namespace {

QString new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

}  // namespace

ExplainViewModel::ExplainViewModel(QObject* parent) : AsyncViewModel(parent), chat_id_(new_id()) {}

ExplainViewModel::ExplainViewModel(std::shared_ptr<review::CardExplainer> explainer, QThreadPool* pool,
                                   QObject* parent)
    : AsyncViewModel(parent, pool), explainer_(std::move(explainer)), pool_(pool), chat_id_(new_id()) {}

ExplainViewModel::~ExplainViewModel() {
  if (!stream_token_.isEmpty()) cancel_on_worker(stream_token_.toStdString());
}

void ExplainViewModel::set_services(app::AppServices* services) {
  if (services_ == services) return;
  services_ = services;
  // Jobs already started hold their own pointer to the previous explainer, so replacing it here
  // does not disturb them.
  if (services) explainer_ = std::make_shared<rv::FacadeCardExplainer>(services->core_source(), app::ai_config::route_of(services));
  emit servicesChanged();
}

void ExplainViewModel::set_explaining(bool on) {
  if (is_explaining_ == on) return;
  is_explaining_ = on;
  emit stateChanged();
}

void ExplainViewModel::explain() {
  if (!explainer_) {
    set_error(QStringLiteral("Database not available"));  // no door to the core was given
    return;
  }
  if (!stream_token_.isEmpty()) cancel();  // one stream at a time
  set_error({});
  // Cleared after cancel(), which has just stored the old stream's text in explanation_.
  streaming_text_.clear();
  explanation_.clear();
  emit textChanged();
  // Set before the request goes out: text may arrive before start() returns, and on_token() would
  // drop it if the token were not yet in place.
  stream_token_ = new_id();
  set_explaining(true);
  auto sink = std::make_shared<Sink>(this, stream_token_, post_.poster());
  const QString token = stream_token_;
  run_action<bool>(
      [explainer = explainer_, card = card_id_.toStdString(), token = token.toStdString(), sink,
       user = app::current_user_id_of(services_.data())]() -> app::Outcome<bool> {
        // A returned text is the failure; none means the stream has started, and its end is
        // reported through the sink.
        if (auto failure = explainer->start(card, user, token, sink)) return std::unexpected(*failure);
        return true;
      },
      [](bool&) {},  // the text comes through the stream
      [this, token](const QString&) {
        // A late failure of a request that was stopped or replaced must not end the stream that is
        // running now.
        if (stream_token_ != token) return;
        stream_token_.clear();
        set_explaining(false);
      });
}

void ExplainViewModel::on_token(const QString& token, const QString& text) {
  if (token != stream_token_) return;  // a stream that was stopped or replaced
  streaming_text_ += text;
  emit textChanged();
}

void ExplainViewModel::on_complete(const QString& token, std::uint32_t input_tokens, std::uint32_t output_tokens,
                                   std::int64_t est_usd_cents) {
  if (token != stream_token_) return;
  // The stream ends before the cost is recorded, so the learner gets the finished text without
  // waiting for that write.
  end_stream();
  if (est_usd_cents <= 0) return;  // an answer from the cache cost nothing
  QThreadPool* pool = pool_ ? pool_ : QThreadPool::globalInstance();
  QPointer<app::TravikLogger> logger = services_ ? services_->logger() : nullptr;
  const auto post = post_.poster();
  // The job captures no `this`, since it may outlive the model. The logger travels as a QPointer
  // and is tested only in the posted work, after the job has come back from the pool.
  pool->start([explainer = explainer_, input_tokens, output_tokens, est_usd_cents, logger, post,
               card = card_id_] {
    const auto failure = explainer->record_cost(input_tokens, output_tokens, est_usd_cents);
    if (!failure) return;
    post([logger, card, failure = *failure] {
      if (logger) {
        logger->info(QStringLiteral("[explain] recordCostEvent failed cardId=%1 err=%2").arg(card, failure),
                     "recordCostEvent(inputTokens:outputTokens:estUsdCents:)");
      }
    });
  });
}

void ExplainViewModel::on_error(const QString& token, const QString& message) {
  if (token != stream_token_) return;
  // explain() clears the error, so one present here was set since then and is kept rather than
  // covered.
  if (error().isEmpty()) set_error(rv::stream_failure_text(message));
  // Unlike end_stream(), this leaves explanation_ empty; a partial text stays in streaming_text_
  // only.
  stream_token_.clear();
  set_explaining(false);
}

void ExplainViewModel::end_stream() {
  // The token goes before the signals, so a slot that calls cancel() in reply finds no stream and
  // returns at once.
  stream_token_.clear();
  explanation_ = streaming_text_;
  emit textChanged();
  set_explaining(false);
}

void ExplainViewModel::cancel() {
  if (stream_token_.isEmpty()) return;
  cancel_on_worker(stream_token_.toStdString());
  // Stopping before any text has arrived leaves the explanation empty instead of showing the
  // marker alone.
  if (!streaming_text_.isEmpty()) streaming_text_ += QLatin1String(rv::kCancelledMarker);
  end_stream();
}

void ExplainViewModel::sendChat(const QString& question) {
  const QString text = question.trimmed();
  if (text.isEmpty()) return;
  if (!explainer_) {
    set_error(QStringLiteral("Database not available"));
    return;
  }
  chat_messages_.append(QVariantMap{{"id", new_id()}, {"role", "user"}, {"content", text}});
  // A count rather than a flag, because a second question may be sent while the first waits: two
  // questions make 2, the first reply makes 1, and isSendingChat stays true until it reaches 0.
  ++sending_chat_;
  emit chatChanged();
  const auto done = [this] {
    --sending_chat_;
    emit chatChanged();
  };
  run_action<rv::ChatTurn>(
      [explainer = explainer_, chat = chat_id_.toStdString(), card = card_id_.toStdString(),
       question = text.toStdString(), user = app::current_user_id_of(services_.data())]() -> app::Outcome<rv::ChatTurn> {
        return explainer->ask(chat, user, card, question);
      },
      [this, done](rv::ChatTurn& reply) {
        chat_messages_.append(QVariantMap{{"id", reply.id}, {"role", reply.role}, {"content", reply.content}});
        done();
      },
      [done](const QString&) { done(); });  // the base shows the failure
}

void ExplainViewModel::cancel_on_worker(const std::string& token) {
  QThreadPool* pool = pool_ ? pool_ : QThreadPool::globalInstance();
  // The job owns a share of the explainer and a copy of the token, so it can still finish when the
  // destructor started it.
  pool->start([explainer = explainer_, token] { explainer->cancel(token); });
}

}  // namespace travik::features
