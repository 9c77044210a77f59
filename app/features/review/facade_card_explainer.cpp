/*
 * Carries out the explainer's operations on the application's facade, waiting with await() for
 * each result, so the calling thread is held until the core answers. Each method fetches the
 * database and tests it for null before use: start() and ask() report a missing one, while
 * cancel() and record_cost() do nothing. The error of a request becomes a text for the learner
 * through explanation_error_text().
 */
#include "facade_card_explainer.h"

#include <QDateTime>
#include <QSettings>
#include <QUuid>

#include "app/shell/ai/ai_config.h"
#include "app/ui/settings_file.h"
#include "explain_texts.h"

namespace travik::features::review {

std::optional<QString> FacadeCardExplainer::start(const std::string& card_id, const std::string& user_id,
                                                  const std::string& token,
                                                  std::shared_ptr<facade::ExplainStreamCallback> callback) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return QStringLiteral("Database not available");
  // Without a config source the local configuration is used. The callback is moved away here and
  // must not be used afterwards.
  const auto started = db->explain_card_personalized_stream(card_id, user_id, config_ ? config_() : app::ai_config::local_config(),
                                                            std::move(callback), token,
                                                            QDateTime::currentSecsSinceEpoch())
                           .await();
  if (!started) return explanation_error_text(started.error());
  return std::nullopt;
}

void FacadeCardExplainer::cancel(const std::string& token) {
  // A failed cancel changes nothing for the learner: the overlay has already
  // stopped listening to the stream.
  if (const auto db = core_ ? core_() : nullptr) (void)db->cancel_explain_stream(token).await();
}

std::optional<QString> FacadeCardExplainer::record_cost(std::uint32_t input_tokens, std::uint32_t output_tokens,
                                                        std::int64_t est_usd_cents) {
  const auto db = core_ ? core_() : nullptr;
  // With no database there is nowhere to store the event; this counts as no failure, so the caller
  // logs nothing.
  if (!db) return std::nullopt;
  const QSettings settings(ui::standard_settings_file(), QSettings::IniFormat);
  facade::FfiCostEvent event;
  event.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  event.install_id = settings.value("travik_install_id", "unknown").toString().toStdString();
  // Taken in UTC, so the stored text does not depend on the machine's time zone.
  event.occurred_at = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  event.provider = "gateway";
  event.route = "explain";
  event.input_tokens = input_tokens;
  event.output_tokens = output_tokens;
  event.est_usd_cents = est_usd_cents;
  const auto stored = db->record_cost_event(event).await();
  // The core's own message is returned unchanged, as the view model writes it to the log and does
  // not show it.
  if (!stored) return QString::fromStdString(stored.error().message());
  return std::nullopt;
}

std::expected<ChatTurn, QString> FacadeCardExplainer::ask(const std::string& chat_id, const std::string& user_id,
                                                         const std::string& card_id, const std::string& question) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QStringLiteral("Database not available"));
  // No earlier turns are passed, only the chat's id, so the caller must use the same id for each
  // question of one chat.
  const auto reply = db->send_chat_message(chat_id, user_id, question, "card", card_id,
                                           config_ ? config_() : app::ai_config::local_config(), facade::FfiAiEffort::Balanced)
                         .await();
  // Uses the same wording as start(), so a local server that is not running gives the same advice
  // in the chat.
  if (!reply) return std::unexpected(explanation_error_text(reply.error()));
  return ChatTurn{QString::fromStdString(reply->id), QString::fromStdString(reply->role),
                  QString::fromStdString(reply->content)};
}

}  // namespace travik::features::review
