// The few core operations card generation uses; FacadeGenerationCore is the
// one over the application's facade, tests give a fake. Every call may wait
// on the database or the model: run them on a worker. Failures come back as
// the text the screen shows after its own prefix (FfiError::display()).
#pragma once

#include <QString>
#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "core/facade/ai_provider_types.h"
#include "core/facade/ai_types.h"
#include "core/facade/chat_types.h"
#include "core/facade/deck_types.h"
#include "core/facade/document_types.h"
#include "core/facade/generation_types.h"

namespace travik::features::generate {

template <class T>
using CoreResult = std::expected<T, QString>;

class GenerationCore {
 public:
  virtual ~GenerationCore() = default;
  // Whether the database is open now.
  virtual bool available() = 0;
  // The route of the next AI call.
  virtual facade::FfiAiProviderConfig current_config() = 0;

  virtual CoreResult<facade::FfiDocument> process_document(const std::string& user_id, const std::string& filename,
                                                           const std::string& file_type, std::string bytes) = 0;
  virtual CoreResult<std::vector<facade::FfiDocument>> get_documents(const std::string& user_id) = 0;
  virtual CoreResult<void> delete_document(const std::string& document_id, const std::string& user_id) = 0;

  // A generation runs under `token`: cancel_generation(token) ends its
  // model call at once (also one not started yet), and it stores nothing.
  virtual CoreResult<std::vector<facade::FfiGeneratedCard>> generate_cards_from_document(
      const std::string& document_id, const std::string& deck_id, const std::string& user_id,
      const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) = 0;
  virtual CoreResult<facade::FfiBatchGenResult> generate_cards_batch(
      const std::string& user_id, const std::vector<std::string>& sources, const std::string& deck_id,
      const facade::FfiAiProviderConfig& config, facade::FfiAiEffort effort, const std::string& token) = 0;
  // Quick: callable on the UI thread.
  virtual void cancel_generation(const std::string& token) = 0;

  virtual CoreResult<std::vector<facade::FfiPendingCard>> get_pending_cards(const std::string& deck_id,
                                                                            const std::string& user_id) = 0;
  virtual CoreResult<void> update_pending_card(const std::string& card_id, const std::string& user_id,
                                               const std::string& front, const std::string& back, bool selected) = 0;
  virtual CoreResult<void> delete_pending_card(const std::string& card_id, const std::string& user_id) = 0;
  virtual CoreResult<void> discard_all_pending_cards(const std::string& deck_id, const std::string& user_id) = 0;
  virtual CoreResult<std::int32_t> approve_pending_cards(const std::string& deck_id, const std::string& user_id) = 0;

  // The user's decks, in the dashboard's order.
  virtual CoreResult<std::vector<facade::FfiDeck>> get_decks(const std::string& user_id) = 0;
  virtual CoreResult<void> create_card(const std::string& deck_id, const std::string& front, const std::string& back,
                                       const std::string& card_type) = 0;
  // Where the card pictures are kept; empty while the database is closed.
  virtual QString media_dir() = 0;

  // ---- cards on a typed topic ----
  // Whether `config` can draft with this machine offline: a route that
  // needs no internet (ai_config::answers_offline) whose server answers now
  // with at least one model.
  virtual bool answers_offline(const facade::FfiAiProviderConfig& config) = 0;
  // The prompt as one turn of a new tutor chat of the user on `config`
  // (effort balanced); the answer's text.
  virtual CoreResult<std::string> ask_model(const std::string& user_id, const std::string& prompt,
                                            const facade::FfiAiProviderConfig& config) = 0;
  // A card the model wrote, straight into the user's deck, cleaned.
  virtual CoreResult<void> create_drafted_card(const std::string& deck_id, const std::string& user_id,
                                               const std::string& front, const std::string& back,
                                               const std::string& card_type) = 0;
};

}  // namespace travik::features::generate
