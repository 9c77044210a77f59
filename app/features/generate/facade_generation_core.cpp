/*
 * Hands the generate screens' requests to the facade and turns its results into CoreResult values,
 * with failures as display text. Each request fetches the core through db() and keeps the pointer
 * in a local until it is done, so the core stays alive during the call. Where the facade returns a
 * pending operation, the method awaits it and returns only with the outcome. Most methods finish
 * in outcome_of; those that pass on only part of a result, or none of it, unpack it themselves.
 */
#include "facade_generation_core.h"

#include <QUuid>

#include "app/shell/ai/ai_config.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::generate {
namespace {

// Already a QString, the error type of CoreResult, so it can go straight into std::unexpected.
const QString kNoDatabase = QString::fromLatin1(app::kDatabaseNotAvailable);

QString text_of(const facade::FfiError& error) { return QString::fromStdString(error.display()); }

// The value of a facade result, or its failure's text.
template <class T>
CoreResult<T> outcome_of(facade::FfiResult<T>&& result) {
  if (!result) return std::unexpected(text_of(result.error()));
  // A void result has no value to move out, so success is an empty CoreResult. The branch must be
  // constexpr, because the other one would not compile for void.
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    // The parameter has a name and so is an lvalue here; without the move the value would be
    // copied, which matters for long lists of cards.
    return std::move(*result);
  }
}

}  // namespace

CoreResult<facade::FfiDocument> FacadeGenerationCore::process_document(const std::string& user_id,
                                                                       const std::string& filename,
                                                                       const std::string& file_type,
                                                                       std::string bytes) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // The file's contents come in by value and are moved on, so this layer adds no second copy of a
  // large document.
  return outcome_of(core->process_document(user_id, filename, file_type, std::move(bytes)).await());
}

CoreResult<std::vector<facade::FfiDocument>> FacadeGenerationCore::get_documents(const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  return outcome_of(core->get_documents(user_id).await());
}

CoreResult<void> FacadeGenerationCore::delete_document(const std::string& document_id, const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  return outcome_of(core->delete_document(document_id, user_id).await());
}

CoreResult<std::vector<facade::FfiGeneratedCard>> FacadeGenerationCore::generate_cards_from_document(
    const std::string& document_id, const std::string& deck_id, const std::string& user_id,
    const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // The token goes to the core unchanged. To stop this job, cancel_generation has to be given the
  // same one.
  return outcome_of(core->generate_cards_from_document(document_id, deck_id, user_id, config, effort, token).await());
}

CoreResult<facade::FfiBatchGenResult> FacadeGenerationCore::generate_cards_batch(
    const std::string& user_id, const std::vector<std::string>& sources, const std::string& deck_id,
    const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // One token covers the whole batch, however many sources it has.
  return outcome_of(core->generate_cards_batch(user_id, sources, deck_id, config, effort, token).await());
}

void FacadeGenerationCore::cancel_generation(const std::string& token) {
  // A cancel that fails changes nothing for the learner: the screen has
  // already stopped waiting for the job.
  if (const auto core = db()) (void)core->cancel_generation(token).await();
}

CoreResult<std::vector<facade::FfiPendingCard>> FacadeGenerationCore::get_pending_cards(const std::string& deck_id,
                                                                                        const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  return outcome_of(core->get_pending_cards(deck_id, user_id).await());
}

CoreResult<void> FacadeGenerationCore::update_pending_card(const std::string& card_id, const std::string& user_id,
                                                           const std::string& front, const std::string& back,
                                                           bool selected) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // Front, back and selection travel together in each call, so a caller that changes only the
  // selection still has to supply both texts.
  return outcome_of(core->update_pending_card(card_id, user_id, front, back, selected).await());
}

CoreResult<void> FacadeGenerationCore::delete_pending_card(const std::string& card_id, const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  return outcome_of(core->delete_pending_card(card_id, user_id).await());
}

CoreResult<void> FacadeGenerationCore::discard_all_pending_cards(const std::string& deck_id,
                                                                 const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // Works on a whole deck's pending cards for this user; delete_pending_card is the way to remove
  // a single one.
  return outcome_of(core->discard_all_pending_cards(deck_id, user_id).await());
}

CoreResult<std::int32_t> FacadeGenerationCore::approve_pending_cards(const std::string& deck_id,
                                                                     const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  return outcome_of(core->approve_pending_cards(deck_id, user_id).await());
}

CoreResult<std::vector<facade::FfiDeck>> FacadeGenerationCore::get_decks(const std::string& user_id) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // The decks come as part of the dashboard data, which the facade returns directly, with nothing
  // to await.
  auto data = core->get_dashboard_data(user_id);
  if (!data) return std::unexpected(text_of(data.error()));
  // Only the decks are moved out; the rest of the dashboard data is dropped with the local.
  return std::move(data->decks);
}

CoreResult<void> FacadeGenerationCore::create_card(const std::string& deck_id, const std::string& front,
                                                   const std::string& back, const std::string& card_type) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // outcome_of does not fit here: it would return the created card, while the interface promises
  // only success or an error text. The card is therefore dropped and just the failure passed on.
  auto card = core->create_card(deck_id, front, back, card_type);
  if (!card) return std::unexpected(text_of(card.error()));
  return {};
}

QString FacadeGenerationCore::media_dir() {
  const auto core = db();
  // The return type has no room for an error, so a missing core shows as an empty string, which
  // callers must not take for a folder.
  return core ? QString::fromStdString(core->media_dir()) : QString();
}

// ---- cards on a typed topic ----

// Only whether the server answers: no chat is made, so no user is named.
bool FacadeGenerationCore::answers_offline(const facade::FfiAiProviderConfig& config) {
  // Checked first because it needs only the configuration: a provider ruled out here is not
  // contacted at all, and the core is not fetched.
  if (!app::ai_config::answers_offline(config)) return false;
  const auto core = db();
  if (!core) return false;
  const auto status = core->check_provider_status(config).await();
  // A reply alone is not enough: the provider must also report itself connected and list at least
  // one model. A running server with no models therefore counts as not answering. The result has
  // to be tested first, since the other two conditions read its value.
  return status && status->connected && !status->models.empty();
}

CoreResult<std::string> FacadeGenerationCore::ask_model(const std::string& user_id, const std::string& prompt,
                                                        const facade::FfiAiProviderConfig& config) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // A new id for each question puts each prompt in a chat of its own, so two calls do not share
  // one conversation.
  const std::string chat_id = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  // The effort is fixed here, unlike in the card generation calls, where the caller chooses it.
  auto reply = core->send_chat_message(chat_id, user_id, prompt, "", "", config, facade::FfiAiEffort::Balanced).await();
  if (!reply) return std::unexpected(text_of(reply.error()));
  // Only the reply's text goes back; the chat id is not returned, so a caller cannot continue this
  // chat.
  return std::move(reply->content);
}

CoreResult<void> FacadeGenerationCore::create_drafted_card(const std::string& deck_id, const std::string& user_id,
                                                           const std::string& front, const std::string& back,
                                                           const std::string& card_type) {
  const auto core = db();
  if (!core) return std::unexpected(kNoDatabase);
  // Unlike create_card, this names the user to the core. The result is again reduced to success or
  // an error text.
  auto created = core->create_drafted_card(deck_id, user_id, front, back, card_type);
  if (!created) return std::unexpected(text_of(created.error()));
  return {};
}

}  // namespace travik::features::generate
