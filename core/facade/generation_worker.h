// Drafting cards from one of the user's processed documents into one of
// the user's decks: the source text is read, the model path chosen by the
// provider ("gateway": planning and per-concept drafting on a blocking
// worker; any other: one JSON call answered from the response cache when it
// can be), and the drafts stored in the deck's inbox before they are
// returned. The database mutex is held only around reads and writes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ai/http_client.h"
#include "core/facade/ai_provider_types.h"
#include "core/facade/chat_types.h"
#include "core/facade/ffi_error.h"
#include "core/facade/generation_types.h"

namespace travik::facade {

class TravikDatabase;

struct GenerationRequest {
  std::string document_id;
  std::string deck_id;
  std::string user_id;
  FfiAiProviderConfig config;
  FfiAiEffort effort = FfiAiEffort::Balanced;
  // Set: every model call of the generation ends at once, and nothing is
  // stored.
  std::shared_ptr<const ai::StopSignal> stop;
};

// The error of a generation ended by its stop signal.
inline constexpr const char* kGenerationCancelled = "Card generation was cancelled";

// Before any model call: a document the user does not have is NotFound
// "Document"; one without text to read (no chunks, or a first chunk over
// the source budget) is InvalidInput; a deck the user does not have is
// NotFound "Deck"; the gateway without a key is "Sign in to use cloud AI".
// Drafted text is cleaned like every draft. An empty card list drafts
// nothing; an answer that is no card list, or whose cards could none be
// read, fails with kUnreadableCardAnswer, one longer than
// ai::kCardAnswerByteLimit (read no further) with kOverlongCardAnswer; both
// store nothing. Cards that cannot be read are left out and counted. Of a long list only the first
// ai::kCardsKeptPerAnswer cards are stored, each field bounded.
FfiResult<std::vector<FfiGeneratedCard>> generate_drafts(TravikDatabase& db, const GenerationRequest& request);

}  // namespace travik::facade
