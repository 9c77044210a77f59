// Tutor chat turns: the user's message is stored first, the chat's recent
// history and a study context from the user's own card or deck go to the
// model behind the tutor prompt, and the reply is stored and returned as
// stored. A turn may read its reply as a stream (the tutor chat), which a
// token stops.
#include <functional>

#include "core/ai/runtime/ai_runtime.h"
#include "core/ai/store/ai_service.h"
#include "core/ai/tutor_chat_prompts.h"
#include "core/ai/untrusted.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/chat_reply_reader.h"
#include "core/facade/travik_database.h"
#include "core/store/repos/card_repo.h"
#include "core/store/repos/deck_repo.h"

namespace travik::facade {
namespace {

// What the first store access gathers for the model request, held by value so that it outlives the
// connection and the lock.
struct ChatTurn {
  std::vector<ai::AiChatMessage> history;
  ai::StudyContext context;
};

// The study context of the turn; a card or deck that is missing or another
// user's gives none.
Result<ai::StudyContext> study_context(store::Connection conn, const std::string& user_id,
                                       const std::string& context_type, const std::string& context_id) {
  // Without an id no context was asked for, whatever the type says, and the store is not read.
  if (context_id.empty()) return ai::StudyContext{};
  if (context_type == "card") {
    // Ownership is settled by this lookup; the reads below start from the card it found.
    auto card = store::CardRepo(conn).find_by_id_for_user(context_id, user_id);
    if (!card) return fail(card.error());
    if (!*card) return ai::StudyContext{};
    auto deck_cards = store::CardRepo(conn).find_by_deck((*card)->deck_id);
    if (!deck_cards) return fail(deck_cards.error());
    auto deck = store::DeckRepo(conn).find_by_id((*card)->deck_id);
    if (!deck) return fail(deck.error());
    // A missing deck row costs only the deck's name; the card's context is still built.
    return ai::card_study_context(**card, *deck_cards, *deck ? (*deck)->name : std::string());
  }
  if (context_type == "deck") {
    auto deck = store::DeckRepo(conn).find_by_id(context_id);
    if (!deck) return fail(deck.error());
    // The deck lookup takes no user, so the owner is compared here, before the deck's cards are
    // read. A missing deck and another user's deck look the same to the caller.
    if (!*deck || (*deck)->user_id != user_id) return ai::StudyContext{};
    auto deck_cards = store::CardRepo(conn).find_by_deck(context_id);
    if (!deck_cards) return fail(deck_cards.error());
    return ai::deck_study_context((*deck)->name, *deck_cards);
  }
  // An unknown context type is not an error: the turn goes on without a context.
  return ai::StudyContext{};
}

// System prompt, the history as stored, and the context (wrapped as
// untrusted) in front of the newest user message.
std::vector<ai::LlmMessage> chat_messages(const ChatTurn& turn) {
  std::vector<ai::LlmMessage> messages{{"system", std::string(ai::tutor_system_prompt()), {}}};
  // The message just sent is already in the history, because run_chat_turn saves it before reading
  // the history back. Adding it here would send it twice.
  for (const auto& stored : turn.history) messages.push_back({stored.role, stored.content, {}});
  if (turn.context.text.empty()) return messages;
  const std::string wrapped = ai::wrap_untrusted("Study context", turn.context.text);
  // Searched from the end, so for user A, assistant, user B the context goes in front of B and A
  // stays as it was.
  for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
    if (it->role == "user") {
      // Changes only the copy sent to the model; the stored message keeps the user's own words,
      // and later turns do not repeat this context.
      it->content = wrapped + "\n\n" + it->content;
      return messages;
    }
  }
  // Reached only when the history holds no user message; the context then travels as a user
  // message of its own.
  messages.push_back({"user", wrapped, {}});
  return messages;
}

// The zero cost, empty summary and zero count are placeholders. run_chat_turn fills them for a
// fresh reply, while messages listed by get_chat_messages keep them.
FfiChatMessage to_ffi(const ai::AiChatMessage& m) { return {m.id, m.role, m.content, m.created_at, 0, "", 0}; }

}  // namespace

// One turn, with the model asked by `ask` (a whole answer, or a stream
// read to its end).
using AskModel = std::function<Result<ai::ChatResponse>(const PreparedProvider&, const std::vector<ai::LlmMessage>&)>;

// Enters the store twice, with the model request in between and no lock held during it. A failure
// after the first access, in preparing the provider or in the request, returns the error and
// leaves the user's message stored without a reply.
static FfiResult<FfiChatMessage> run_chat_turn(TravikDatabase& db, const std::string& chat_id,
                                               const std::string& user_id, const std::string& message,
                                               const std::string& context_type, const std::string& context_id,
                                               const FfiAiProviderConfig& config, FfiAiEffort effort,
                                               const ai::HttpClientOptions& http, const AskModel& ask) {
  auto turn = db.with_store([&](store::Connection conn) -> FfiResult<ChatTurn> {
    ai::AiService service(conn);
    // Saving has to come before the history is read, as the model is given the new message only
    // through that history.
    if (auto saved = service.save_chat_message(chat_id, user_id, "user", message, db.clock().utc_now()); !saved) {
      return ffi_fail(FfiError::from(saved.error()));
    }
    auto history = service.get_chat_messages(chat_id, user_id);
    if (!history) return ffi_fail(FfiError::from(history.error()));
    auto context = study_context(conn, user_id, context_type, context_id);
    if (!context) return ffi_fail(FfiError::from(context.error()));
    return ChatTurn{std::move(*history), std::move(*context)};
  });
  if (!turn) return ffi_fail(turn.error());
  auto prepared =
      prepare_ai_provider(config, "chat", effort_text(effort), usage_recorder(db.shared_from_this(), config), http);
  if (!prepared) return ffi_fail(prepared.error());
  const auto messages = chat_messages(*turn);
  auto reply = ask(*prepared, messages);
  if (!reply) return ffi_fail(FfiError::from(reply.error()));
  // The clock is read again here, so the reply carries the time it was stored and not the time the
  // question was asked.
  auto stored = db.with_store([&](store::Connection conn) {
    return lift(
        ai::AiService(conn).save_chat_message(chat_id, user_id, "assistant", reply->content, db.clock().utc_now()));
  });
  if (!stored) return ffi_fail(stored.error());
  FfiChatMessage out = to_ffi(*stored);
  // These three describe this turn and are set on the returned value only. The count is of the
  // history sent, which includes the new user message but not the reply: a chat's first turn gives
  // 1.
  out.est_usd_cents = reply->est_usd_cents;
  out.context_summary = turn->context.summary;
  out.history_message_count = static_cast<std::int32_t>(turn->history.size());
  return out;
}

AiCall<FfiChatMessage> TravikDatabase::send_chat_message(std::string chat_id, std::string user_id, std::string message,
                                                         std::string context_type, std::string context_id,
                                                         FfiAiProviderConfig config, FfiAiEffort effort) {
  return AiCall<FfiChatMessage>([self = shared_from_this(), chat_id = std::move(chat_id), user_id = std::move(user_id),
                                 message = std::move(message), context_type = std::move(context_type),
                                 context_id = std::move(context_id), config = std::move(config),
                                 effort]() -> FfiResult<FfiChatMessage> {
    return run_chat_turn(*self, chat_id, user_id, message, context_type, context_id, config, effort,
                         self->ai_http_options(), [](const PreparedProvider& prepared, const auto& messages) {
                           // The provider and messages are captured by reference, which holds
                           // because the calling thread waits here until the request is over.
                           return ai::AiRuntime::process().call_blocking(
                               [&] { return prepared.provider->chat(prepared.call, messages); });
                         });
  });
}

// Runs the same turn as send_chat_message, but registers an abort under the token first and
// removes it last, so a cancel can reach the turn at each point between, including while the
// user's message is being stored.
AiCall<FfiChatMessage> TravikDatabase::send_chat_message_streamed(std::string chat_id, std::string user_id,
                                                                  std::string message, std::string context_type,
                                                                  std::string context_id, FfiAiProviderConfig config,
                                                                  FfiAiEffort effort, std::string token,
                                                                  ChatReplyLimits limits) {
  return AiCall<FfiChatMessage>([self = shared_from_this(), chat_id = std::move(chat_id), user_id = std::move(user_id),
                                 message = std::move(message), context_type = std::move(context_type),
                                 context_id = std::move(context_id), config = std::move(config), effort,
                                 token = std::move(token), limits]() -> FfiResult<FfiChatMessage> {
    auto reader = std::make_shared<ChatReplyReader>();
    ai::HttpClientOptions http = self->ai_http_options();
    // The turn's own stop, so that a Stop also ends a request still waiting
    // for the answer's head.
    auto stop = std::make_shared<ai::StopSignal>(http.stop);
    http.stop = stop;
    // Captured as shared pointers by value: a cancel takes this function out of the registry and
    // may still call it after the turn has returned, when the local variables are gone.
    const auto abort = [reader, stop] {
      stop->stop();
      reader->abort();
    };
    // The reader's address serves as the stream id. The reader lives until after finish below, so
    // no other reader can have the same id meanwhile, and a turn that took over the token keeps
    // its entry.
    const auto reader_id = reinterpret_cast<std::uintptr_t>(reader.get());
    auto registered = self->with_streams([&](ActiveStreams& streams) { return streams.add(token, reader_id, abort); });
    if (!registered) return ffi_fail(registered.error());
    // The turn still runs, with its stop already set, so the user's message is stored as in a turn
    // stopped later.
    if (!*registered) abort();  // stopped before it began
    // The limits go into this turn's own copy of the options, so other requests are not affected
    // by them.
    http.stream_idle_limit = limits.silence;
    http.stream_total_cap = limits.total;
    http.local_model_silence = limits.local_silence;
    // The result is held rather than returned at once, so that the entry is removed after a failed
    // turn too; otherwise a stream that has ended would stay registered under its token.
    auto out = run_chat_turn(*self, chat_id, user_id, message, context_type, context_id, config, effort, http,
                             [&](const PreparedProvider& prepared, const auto& messages) {
                               return ai::AiRuntime::process().call_blocking(
                                   [&] { return reader->read(*prepared.provider, prepared.call, messages); });
                             });
    (void)self->with_streams([&](ActiveStreams& streams) { streams.finish(token, reader_id); });
    return out;
  });
}

// Chat replies and explanations share one registry, so a token has to be unique across both:
// reusing one replaces the earlier entry, and a cancel then no longer reaches the earlier stream.
AiCall<void> TravikDatabase::cancel_chat_reply(std::string token) { return cancel_explain_stream(std::move(token)); }

AiCall<std::vector<FfiChatMessage>> TravikDatabase::get_chat_messages(std::string chat_id, std::string user_id) {
  return AiCall<std::vector<FfiChatMessage>>(
      [self = shared_from_this(), chat_id = std::move(chat_id), user_id = std::move(user_id)]() {
        return self->with_store([&](store::Connection conn) -> FfiResult<std::vector<FfiChatMessage>> {
          auto rows = ai::AiService(conn).get_chat_messages(chat_id, user_id);
          if (!rows) return ffi_fail(FfiError::from(rows.error()));
          std::vector<FfiChatMessage> messages;
          messages.reserve(rows->size());
          for (const auto& row : *rows) messages.push_back(to_ffi(row));
          return messages;
        });
      });
}

}  // namespace travik::facade
