/*
 * Drives one card's explanation sheet: the tutor profile, the explanation itself and the follow-up
 * chat. explain() clears what the last request left and takes either the one-shot path or the
 * streamed one, whose calls come back through Sink to on_token, on_complete and on_error.
 * stream_token_ names the one stream that may still write to the sheet, so clearing or replacing
 * it silences late calls. Follow-ups use chat_tokens_ in the same way, except that several may be
 * out at once. Work on the pool gets copies of the ids and a shared explainer, and the members
 * change in the closures that take its results.
 */
#include "explain_view_model.h"

#include <QThreadPool>
#include <QUuid>
#include <mutex>

#include "app/shell/ai/ai_config.h"
#include "app/shell/travik_logger.h"
#include "explain_texts.h"
#include "facade_card_explainer.h"
#include "logic/explain_phase.h"
#include "app/shell/frame/no_database.h"

namespace travik::features {

namespace ex = travik::features::explanations;
namespace logic = travik::explanations;

// Hands the stream's calls, which arrive on the core's threads, to the
// main thread, tagged with their stream; dropped once the model is gone.
// Fragments are gathered while the main thread is busy and handed over in
// one piece, so a fast model costs the sheet one update per turn of the
// main thread, not one per fragment.
class ExplainViewModel::Sink final : public facade::ExplainStreamCallback,
                                     public std::enable_shared_from_this<ExplainViewModel::Sink> {
 public:
  Sink(ExplainViewModel* model, QString token, app::MainThreadPost::Poster post)
      : model_(model), token_(std::move(token)), post_(std::move(post)) {}

  // The lock is needed because pending_ and the flag are shared between the core's thread and the
  // main thread. If "a", "b" and "c" arrive before the main thread gets its turn, "a" posts the
  // hand-over, the other two are only appended, and the model receives "abc" once.
  void on_token(const std::string& text) override {
    std::lock_guard lock(mutex_);
    pending_ += QString::fromStdString(text);
    if (hand_over_posted_) return;
    hand_over_posted_ = true;
    // The posted work holds a share of the sink, so the sink outlives the core's own reference to
    // it. This needs the sink to be owned by a shared_ptr, as make_shared in explain_over_stream
    // provides.
    post_([self = shared_from_this()] { self->hand_over(); });
  }
  void on_complete(std::uint32_t input_tokens, std::uint32_t output_tokens, std::int64_t est_usd_cents) override {
    post_([self = shared_from_this(), input_tokens, output_tokens, est_usd_cents] {
      // The gathered fragments go first: the model's on_complete clears the stream token and
      // copies the text into the explanation, so a fragment handed over after it would be dropped.
      self->hand_over();
      self->model_->on_complete(self->token_, input_tokens, output_tokens, est_usd_cents);
    });
  }
  void on_error(const std::string& message) override {
    post_([self = shared_from_this(), message = QString::fromStdString(message)] {
      // The same order as on completion, so the text received before the failure still reaches the
      // model while its token is valid.
      self->hand_over();
      self->model_->on_error(self->token_, message);
    });
  }

 private:
  // On the main thread: the fragments gathered so far.
  void hand_over() {
    QString text;
    {
      // The swap and the flag's reset share one lock. A fragment is then either part of this
      // hand-over or finds the flag down and posts the next one; none is left waiting without a
      // post. The model is called after the lock is released, so its updates never hold up the
      // core's thread.
      std::lock_guard lock(mutex_);
      text.swap(pending_);
      hand_over_posted_ = false;
    }
    // Empty when an earlier hand-over already took everything, as often happens just before
    // completion. Skipping it keeps lastTokenAt at the last real fragment.
    if (!text.isEmpty()) model_->on_token(token_, text);
  }

  ExplainViewModel* model_;  // used only by posted work, which runs only while the model lives
  QString token_;
  app::MainThreadPost::Poster post_;
  std::mutex mutex_;
  QString pending_;                // fragments not yet handed over
  bool hand_over_posted_ = false;  // a hand-over is on its way
};

namespace {

QString new_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces); }

QVariantList tiers_for_qml(std::span<const ui::WorkingNarration::Tier> tiers) {
  QVariantList list;
  for (const auto& tier : tiers) {
    list.append(
        QVariantMap{{"after", tier.after}, {"text", QString::fromStdString(tier.text)}, {"isWarning", tier.isWarning}});
  }
  return list;
}

}  // namespace

// Starts without an explainer; adopt_services makes one when the services arrive, and until then a
// request or a question reports that there is no database.
ExplainViewModel::ExplainViewModel(QObject* parent) : ExplainViewModel(nullptr, nullptr, parent) {}

// The chat id is made once, so all follow-ups of this model belong to one chat in the core, even
// when the explanation is asked for again.
ExplainViewModel::ExplainViewModel(std::shared_ptr<ex::CardExplainer> explainer, QThreadPool* pool, QObject* parent)
    : AsyncViewModel(parent, pool), explainer_(std::move(explainer)), chat_id_(new_id()) {
  // phase() is worked out from the error, the text and the state flags and stored nowhere, so a
  // change in one of these must also announce the phase. The signal may therefore come when the
  // phase is still the same.
  connect(this, &AsyncViewModel::errorChanged, this, &ExplainViewModel::phaseChanged);
  connect(this, &ExplainViewModel::textChanged, this, &ExplainViewModel::phaseChanged);
  connect(this, &ExplainViewModel::stateChanged, this, &ExplainViewModel::phaseChanged);
}

ExplainViewModel::~ExplainViewModel() {
  // A token exists only after explain() or ask() has found an explainer, so the cancels here need
  // no null check of their own. Code that sets a token must keep to that.
  if (!stream_token_.isEmpty()) cancel_stream(stream_token_.toStdString());
  cancel_follow_ups();
}

void ExplainViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // An explainer that is already there stays, whether it was given to the constructor or made for
  // earlier services.
  if (services && !explainer_) {
    explainer_ = std::make_shared<ex::FacadeCardExplainer>(services->core_source(), app::ai_config::route_of(services),
                                                           services->settings_file(), clock());
  }
}

ExplainViewModel::Phase ExplainViewModel::phase() const {
  // The cast goes by number, as do the casts back in gateShows and chipShows: Phase and
  // logic::ExplainPhase must list the same phases in the same order.
  const auto phase = logic::explain_phase({!error().isEmpty(), is_explaining_, !streaming_text_.isEmpty(), show_chat_});
  return static_cast<Phase>(phase);
}

void ExplainViewModel::set_show_chat(bool on) {
  if (show_chat_ == on) return;
  show_chat_ = on;
  emit stateChanged();
}

void ExplainViewModel::set_explaining(bool on) {
  if (is_explaining_ == on) return;
  is_explaining_ = on;
  emit stateChanged();
}

bool ExplainViewModel::gateShows(bool bodyRevealed) const {
  const auto mode = tutor_profile_.value("mode").toString().toStdString();
  return logic::reveal_gate_shows(mode, bodyRevealed, static_cast<logic::ExplainPhase>(phase()));
}

bool ExplainViewModel::chipShows() const {
  return logic::tutor_chip_shows(static_cast<logic::ExplainPhase>(phase()), !tutor_profile_.isEmpty(),
                                 tutor_profile_.value("headline").toString().toStdString());
}

QVariantList ExplainViewModel::loadingTiers() const { return tiers_for_qml(logic::loading_tiers()); }
QVariantList ExplainViewModel::stallTiers() const { return tiers_for_qml(logic::stall_tiers()); }

// Without services or a logger the line is dropped, so callers need not check.
void ExplainViewModel::log_info(const QString& message, const char* context) const {
  if (services() && services()->logger()) services()->logger()->info(message, context);
}

void ExplainViewModel::log_error(const QString& message, const char* context) const {
  if (services() && services()->logger()) services()->logger()->error(message, context);
}

void ExplainViewModel::loadTutorProfile() {
  if (!explainer_) return;
  // A missing profile only hides the chip and the gate: its failure is
  // logged, never the sheet's error.
  using Read = std::expected<ex::TutorProfile, QString>;
  // The failure travels inside the loaded value, so to run_load the read has succeeded and the
  // closure below decides what to do with it.
  run_load<Read>(
      [explainer = explainer_, card = card_id_.toStdString(), user = user_id()]() -> app::Outcome<Read> {
        return explainer->tutor_profile(card, user);
      },
      [this](Read& profile) {
        // Cleared before the result is looked at, so a failed read doesn't leave an earlier
        // profile on show.
        tutor_profile_.clear();
        if (profile) {
          tutor_profile_ = {{"mode", profile->mode},
                            {"headline", profile->headline},
                            {"retrievability", profile->retrievability},
                            {"lapses", profile->lapses},
                            {"isLeech", profile->is_leech}};
        } else {
          log_info(
              QStringLiteral("[explain] tutor profile read failed cardId=%1 err=%2").arg(card_id_, profile.error()),
              "ExplainViewModel::loadTutorProfile");
        }
        emit profileChanged();
      });
}

void ExplainViewModel::explain() {
  if (!explainer_) {
    set_error(QString(app::kDatabaseNotAvailable));  // no door to the core was given
    return;
  }
  // This must come before the resets below: cancel() adds its marker to the old text and publishes
  // it as the explanation, and the resets then wipe both.
  if (!stream_token_.isEmpty()) cancel();  // one stream at a time
  context_info_.clear();
  emit contextChanged();
  request_started_at_ = clock().now_utc();
  last_token_at_ = {};
  emit lastTokenChanged();
  // The old text goes first and the error last, so the sheet moves
  // straight to its waiting view, never through an empty explanation.
  streaming_text_.clear();
  explanation_.clear();
  // The next explanation is a new text to the model, so the next follow-up has to carry it again.
  explanation_in_chat_ = false;
  emit textChanged();
  set_explaining(true);
  // set_explaining stays silent when the flag was already up, as when a one-shot request is
  // replaced by another, but the start time has changed all the same.
  emit stateChanged();  // requestStartedAt
  set_error({});
  if (explainer_->uses_knowledge_graph()) {
    explain_over_knowledge_graph();
  } else {
    explain_over_stream();
  }
}

void ExplainViewModel::explain_over_stream() {
  // Set before the work is started, because fragments can arrive before start() has returned and
  // would be dropped without a matching token.
  stream_token_ = new_id();
  auto sink = std::make_shared<Sink>(this, stream_token_, post_.poster());
  const QString token = stream_token_;
  run_action<ex::ExplainContext>(
      [explainer = explainer_, card = card_id_.toStdString(), token = token.toStdString(), sink,
       user = user_id()]() -> app::Outcome<ex::ExplainContext> { return explainer->start(card, user, token, sink); },
      [this](ex::ExplainContext& context) { set_context(context); },
      [this, token](const QString&) {
        // By now the stream may have been stopped or replaced; clearing the token then would
        // silence the newer stream.
        if (stream_token_ != token) return;
        stream_token_.clear();
        set_explaining(false);
      });
}

void ExplainViewModel::explain_over_knowledge_graph() {
  // A newer request replaces it.
  run_load<ex::OneShotExplanation>(
      knowledge_graph_load_,
      [explainer = explainer_, card = card_id_.toStdString(), user = user_id()]()
          -> app::Outcome<ex::OneShotExplanation> { return explainer->explain_over_knowledge_graph(card, user); },
      [this](ex::OneShotExplanation& result) {
        // The answer comes whole, so both texts are filled at once, and before explaining ends, so
        // the sheet never sees a finished request without its text.
        explanation_ = result.text;
        streaming_text_ = result.text;
        emit textChanged();
        set_context(result.context);
        set_explaining(false);
        record_cost(result.input_tokens, result.output_tokens, result.est_usd_cents);
      },
      [this](const QString&) { set_explaining(false); });
}

void ExplainViewModel::set_context(const ex::ExplainContext& context) {
  context_info_ = {{"siblingCount", context.sibling_count},
                   {"siblingCardIds", context.sibling_card_ids},
                   {"tutorMode", context.tutor_mode},
                   {"isKnowledgeGraph", context.is_knowledge_graph},
                   {"summary", ex::context_summary_text(context.sibling_count, context.is_knowledge_graph)}};
  emit contextChanged();
}

void ExplainViewModel::on_token(const QString& token, const QString& text) {
  if (token != stream_token_) return;  // a stream that was stopped or replaced
  streaming_text_ += text;
  last_token_at_ = clock().now_utc();
  emit textChanged();
  emit lastTokenChanged();
}

void ExplainViewModel::on_complete(const QString& token, std::uint32_t input_tokens, std::uint32_t output_tokens,
                                   std::int64_t est_usd_cents) {
  if (token != stream_token_) return;
  // Clears the token, so a further call from the same stream fails the check above and is ignored.
  end_stream();
  log_info(QStringLiteral("[explain] complete tokens_in=%1 out=%2 cost_cents=%3 cardId=%4")
               .arg(input_tokens)
               .arg(output_tokens)
               .arg(est_usd_cents)
               .arg(card_id_),
           "ExplainViewModel::on_complete");
  record_cost(input_tokens, output_tokens, est_usd_cents);
}

void ExplainViewModel::record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                   std::int64_t est_usd_cents) {
  if (est_usd_cents <= 0) return;  // an answer from the cache cost nothing
  QThreadPool* pool = worker_pool();
  // The logger may be gone by the time the post runs; the guarded pointer then reads as null.
  QPointer<app::TravikLogger> logger = services() ? services()->logger() : nullptr;
  const auto post = post_.poster();
  // Started on the pool directly, so a failed recording ends in the log and can't become the
  // sheet's error. The work captures no pointer to the model, and its share of the explainer keeps
  // that alive.
  pool->start([explainer = explainer_, input_tokens, output_tokens, est_usd_cents, logger, post, card = card_id_] {
    const auto failure = explainer->record_cost(input_tokens, output_tokens, est_usd_cents);
    if (!failure) return;
    post([logger, card, failure = *failure] {
      if (logger) {
        logger->info(QStringLiteral("[explain] record_cost_event failed cardId=%1 err=%2").arg(card, failure),
                     "ExplainViewModel::record_cost");
      }
    });
  });
}

void ExplainViewModel::on_error(const QString& token, const QString& message) {
  if (token != stream_token_) return;
  log_error(QStringLiteral("[explain] stream failed cardId=%1 err=%2").arg(card_id_, message),
            "ExplainViewModel::on_error");
  // The first error stands; a later one is only logged.
  if (error().isEmpty()) set_error(ex::stream_failure_text(message));
  // The explanation stays empty here, unlike in end_stream, so a partial text from a failed stream
  // is never carried into a follow-up.
  stream_token_.clear();
  set_explaining(false);
}

void ExplainViewModel::end_stream() {
  // The token goes first, so a slot that calls cancel() on textChanged finds no stream to stop.
  stream_token_.clear();
  explanation_ = streaming_text_;
  emit textChanged();
  set_explaining(false);
}

void ExplainViewModel::cancel() {
  // A one-shot request has no token and runs on.
  if (stream_token_.isEmpty()) return;
  cancel_stream(stream_token_.toStdString());
  // With "Cells" received, the text and the explanation both become "Cells" followed by the
  // marker; with nothing received both stay empty.
  if (!streaming_text_.isEmpty()) streaming_text_ += QLatin1String(ex::kCancelledMarker);
  end_stream();
}

void ExplainViewModel::sendChat(const QString& question) {
  const QString text = question.trimmed();
  if (text.isEmpty()) return;
  // No signal is needed here, since ask() emits chatChanged whether or not it can send.
  chat_messages_.append(QVariantMap{{"id", new_id()}, {"role", "user"}, {"content", text}});
  ask(text);
}

void ExplainViewModel::retryChat() {
  if (failed_question_.isEmpty() || is_sending_chat()) return;
  // ask() clears failed_question_, the very string passed here, so it must take its parameter by
  // value. The question is already in the message list and isn't added again.
  ask(failed_question_);
}

void ExplainViewModel::cancelChatReply() {
  if (!is_sending_chat()) return;
  cancel_follow_ups();
  emit chatChanged();
}

// At once, never queued behind the turns it stops.
void ExplainViewModel::cancel_follow_ups() {
  // The list is emptied before the first cancel, so a reply that still arrives finds its token
  // gone and is discarded.
  for (const QString& token : std::exchange(chat_tokens_, {})) explainer_->cancel_ask(token.toStdString());
}

// A failed turn keeps the explanation on screen: its text shows at the
// turn, with a retry of the question, and never becomes the sheet's error.
void ExplainViewModel::ask(QString question) {
  chat_error_.clear();
  failed_question_.clear();
  if (!explainer_) {
    chat_error_ = QString(app::kDatabaseNotAvailable);
    failed_question_ = question;
    emit chatChanged();
    return;
  }
  // The model has not seen the explanation until a turn carrying it was
  // answered: the chat is about that text, not only about the card.
  const bool carries_explanation = !explanation_in_chat_ && !explanation_.isEmpty();
  // Two questions sent before the first answer both carry the explanation, because the flag rises
  // when a reply succeeds, not when a question is sent.
  const QString message = carries_explanation ? ex::follow_up_with_explanation(explanation_, question) : question;
  const QString token = new_id();
  chat_tokens_.append(token);
  emit chatChanged();
  using Reply = std::expected<ex::ChatTurn, QString>;
  run_action<Reply>(
      [explainer = explainer_, chat = chat_id_.toStdString(), card = card_id_.toStdString(),
       text = message.toStdString(), user = user_id(),
       token = token.toStdString()]() -> app::Outcome<Reply> { return explainer->ask(chat, user, card, text, token); },
      [this, question, carries_explanation, token](Reply& reply) {
        if (!chat_tokens_.removeOne(token)) return;  // given up: nothing of it shows
        if (reply && carries_explanation) explanation_in_chat_ = true;
        if (reply) {
          chat_messages_.append(QVariantMap{{"id", reply->id}, {"role", reply->role}, {"content", reply->content}});
        } else {
          chat_error_ = reply.error();
          // The learner's bare question is kept, not the message with the explanation around it; a
          // retry decides afresh whether to carry that.
          failed_question_ = question;
        }
        emit chatChanged();
      });
}

void ExplainViewModel::cancel_stream(const std::string& token) { explainer_->cancel(token); }

}  // namespace travik::features
