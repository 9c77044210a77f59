/*
 * Carries the sheet's requests to the core and turns the results into Qt values and the failures
 * into texts. The calls that need the core fetch it anew through core_ and, except for the two
 * cancels, answer with the no-database text when there is none. Those that await hold the calling
 * thread until the core has answered, which is why long ones belong on a worker. The token given
 * to start() or ask() is what cancel() or cancel_ask() later uses to name the same work.
 */
#include "facade_card_explainer.h"

#include <QDateTime>
#include <QSettings>

#include "app/shell/ai/ai_config.h"
#include "explain_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::explanations {
namespace {

constexpr char kKnowledgeGraphSwitch[] = "travik.experimental.kg_teaching";

// These names reach the sheet as the profile's mode, and gateShows passes them on to the gate's
// rule, so a changed spelling changes what that rule sees. A value outside the listed modes also
// reads as "neutral".
QString mode_name(facade::FfiTutorMode mode) {
  switch (mode) {
    case facade::FfiTutorMode::Remediation: return QStringLiteral("remediation");
    case facade::FfiTutorMode::Struggling: return QStringLiteral("struggling");
    case facade::FfiTutorMode::Consolidating: return QStringLiteral("consolidating");
    case facade::FfiTutorMode::Confirming: return QStringLiteral("confirming");
    case facade::FfiTutorMode::Neutral: break;
  }
  return QStringLiteral("neutral");
}

}  // namespace

// Both ways of explaining come through here, and the caller says which one it took.
ExplainContext context_of(const facade::FfiExplainResult& result, bool is_knowledge_graph) {
  ExplainContext context;
  context.sibling_count = result.sibling_count;
  for (const auto& id : result.sibling_card_ids) context.sibling_card_ids << QString::fromStdString(id);
  context.tutor_mode = QString::fromStdString(result.tutor_mode);
  context.is_knowledge_graph = is_knowledge_graph;
  return context;
}

// Asked for on each call, so a request uses the route as it is at that moment. Without a config_
// function the route comes from the settings file alone.
facade::FfiAiProviderConfig FacadeCardExplainer::route() const {
  return config_ ? config_() : app::ai_config::local_config(settings_file_);
}

bool FacadeCardExplainer::uses_knowledge_graph() {
  const QSettings settings(settings_file_, QSettings::IniFormat);
  // The file is opened for each explanation, so a changed switch counts from the next request on;
  // a missing key means off.
  return settings.value(kKnowledgeGraphSwitch, false).toBool();
}

std::expected<ExplainContext, QString> FacadeCardExplainer::start(
    const std::string& card_id, const std::string& user_id, const std::string& token,
    std::shared_ptr<facade::ExplainStreamCallback> callback) {
  // A missing source and a source that gives no database end the same way.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  // The text doesn't come back from this call: it arrives through the callback, and the return
  // value brings only the context the model was given.
  const auto started =
      db->explain_card_personalized_stream(card_id, user_id, route(), std::move(callback), token, clock_.unix_seconds())
          .await();
  if (!started) return std::unexpected(explanation_error_text(started.error()));
  return context_of(*started, false);
}

std::expected<OneShotExplanation, QString> FacadeCardExplainer::explain_over_knowledge_graph(
    const std::string& card_id, const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  const auto result = db->explain_card_knowledge_graph(card_id, user_id, route(), clock_.unix_seconds()).await();
  if (!result) return std::unexpected(explanation_error_text(result.error()));
  // The one-shot answer brings its text, context and cost together, since no callback will report
  // them later.
  return OneShotExplanation{QString::fromStdString(result->text), context_of(*result, true), result->input_tokens,
                            result->output_tokens, result->est_usd_cents};
}

void FacadeCardExplainer::cancel(const std::string& token) {
  // A failed cancel changes nothing for the learner: the sheet has already
  // stopped listening to the stream.
  if (const auto db = core_ ? core_() : nullptr) (void)db->cancel_explain_stream(token).await();
}

std::expected<TutorProfile, QString> FacadeCardExplainer::tutor_profile(const std::string& card_id,
                                                                        const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  const auto profile = db->get_tutor_profile(card_id, user_id, clock_.unix_seconds());
  // The core's own words, not a text for the learner, because the view model only writes this
  // failure to the log.
  if (!profile) return std::unexpected(QString::fromStdString(profile.error().message()));
  return TutorProfile{mode_name(profile->mode), QString::fromStdString(profile->headline), profile->retrievability,
                      profile->lapses, profile->is_leech};
}

// The core records every model call it makes, explanations included, as
// it finishes (core/facade/ai_usage_recording.h): a second event here would
// count the call twice.
std::optional<QString> FacadeCardExplainer::record_cost(std::uint32_t, std::uint32_t, std::int64_t) {
  // An empty result means no failure, so the view model's worker ends without logging.
  return std::nullopt;
}

std::expected<ChatTurn, QString> FacadeCardExplainer::ask(const std::string& chat_id, const std::string& user_id,
                                                          const std::string& card_id, const std::string& question,
                                                          const std::string& token) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  // The tutor chat's streamed turn, about this card.
  const auto reply = db->send_chat_message_streamed(chat_id, user_id, question, "card", card_id, route(),
                                                    facade::FfiAiEffort::Balanced, token, limits_)
                         .await();
  // The same wording as for a failed explanation; the view model shows it at the chat turn.
  if (!reply) return std::unexpected(explanation_error_text(reply.error()));
  return ChatTurn{QString::fromStdString(reply->id), QString::fromStdString(reply->role),
                  QString::fromStdString(reply->content)};
}

void FacadeCardExplainer::cancel_ask(const std::string& token) {
  // A cancel that fails changes nothing for the learner: the sheet has
  // already stopped waiting for the reply.
  if (const auto db = core_ ? core_() : nullptr) (void)db->cancel_chat_reply(token).await();
}

}  // namespace travik::features::explanations
