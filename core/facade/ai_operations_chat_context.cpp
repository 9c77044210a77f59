// Keeping a tutor chat within its model's context window: the policy, and
// compaction of the older turns into one summary message. Neither touches
// the store.
#include <chrono>

#include <fmt/format.h>

#include "core/ai/chat_summary.h"
#include "core/ai/compaction.h"
#include "core/ai/runtime/ai_runtime.h"
#include "core/facade/ai_provider_preparation.h"
#include "core/facade/ai_usage_recording.h"
#include "core/facade/travik_database.h"
#include "core/store/types/calendar.h"
#include "core/store/types/uuid.h"

namespace travik::facade {
namespace {

// Keeps order and count, so an index means the same message in both lists; compact_chat_messages
// relies on this when it cuts both at one position.
std::vector<ai::LlmMessage> model_messages(const std::vector<FfiChatMessage>& messages) {
  std::vector<ai::LlmMessage> out;
  out.reserve(messages.size());
  for (const auto& m : messages) out.push_back({m.role, m.content, {}});
  return out;
}

// `now` (UTC) in RFC 3339 with a numeric zero offset and only the fraction
// digits needed.
std::string rfc3339_of(const CivilDateTime& now) {
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", now.date.year, now.date.month, now.date.day,
                                 now.hour, now.minute, now.second);
  // A whole second gets no fraction, other times 3, 6 or 9 digits: 250'000'000 ns gives .250 and
  // 1'500'000 ns gives .001500.
  if (now.nanosecond % 1'000'000'000 != 0) {
    if (now.nanosecond % 1'000'000 == 0) {
      text += fmt::format(".{:03}", now.nanosecond / 1'000'000);
    } else if (now.nanosecond % 1'000 == 0) {
      text += fmt::format(".{:06}", now.nanosecond / 1'000);
    } else {
      text += fmt::format(".{:09}", now.nanosecond);
    }
  }
  return text + "+00:00";
}

}  // namespace

FfiContextAction TravikDatabase::check_chat_context_policy(const std::string& model,
                                                           const std::vector<FfiChatMessage>& messages) const {
  switch (ai::policy_for(model, model_messages(messages))) {
    case ai::ContextAction::Proceed: return FfiContextAction::Proceed;
    case ai::ContextAction::WarnUser: return FfiContextAction::WarnUser;
    // Leaves the switch for the final return, which also answers for a value outside the
    // enumeration.
    case ai::ContextAction::AutoCompact: break;
  }
  return FfiContextAction::AutoCompact;
}

AiCall<std::vector<FfiChatMessage>> TravikDatabase::compact_chat_messages(std::vector<FfiChatMessage> messages,
                                                                          FfiAiProviderConfig config) {
  return AiCall<std::vector<FfiChatMessage>>([self = shared_from_this(), messages = std::move(messages),
                                              config = std::move(config)]() -> FfiResult<std::vector<FfiChatMessage>> {
    // Prepared before the length is looked at, so an unusable configuration is reported even for a
    // list too short to compact.
    auto prepared =
        prepare_ai_provider(config, "chat", "balanced", usage_recorder(self, config), self->ai_http_options());
    if (!prepared) return ffi_fail(prepared.error());
    // Only a system message in first place is kept word for word. A summary from an earlier
    // compaction that stands behind such a prompt counts as an older message and is folded into
    // the new summary.
    const bool leading_system = !messages.empty() && messages.front().role == "system";
    const std::size_t first_other = leading_system ? 1 : 0;
    const std::size_t others = messages.size() - first_other;
    // One summary in place of a single older message would not shorten the
    // list: no request is paid for then.
    if (others <= ai::kKeptRecentMessages + 1) return messages;

    const auto all = model_messages(messages);
    // At least two older messages remain after the check above, so the span below is never empty.
    // If 6 were kept, a prompt and 10 others would give 11 - 6 = 5, and indexes 1 to 4 would be
    // summarised.
    const auto recent_begin = messages.size() - ai::kKeptRecentMessages;
    std::span<const ai::LlmMessage> older(all.begin() + first_other, all.begin() + recent_begin);
    const std::vector<ai::LlmMessage> request{{"user", ai::summary_request(older), {}}};
    auto reply =
        ai::AiRuntime::process().call_blocking([&] { return prepared->provider->chat(prepared->call, request); });
    // A failed request gives the error and no partly compacted list; the caller's own messages are
    // untouched, since the operation works on a copy.
    if (!reply) return ffi_fail(FfiError::from(reply.error()));

    std::vector<FfiChatMessage> compacted;
    if (leading_system) compacted.push_back(messages.front());
    // The summary takes the place of the older messages, between the prompt and the recent ones,
    // with a fresh id and the current time. In the example above, 11 messages become 1 + 1 + 6 =
    // 8.
    compacted.push_back(FfiChatMessage{new_uuid_v4(), "system", std::string(ai::kSummaryMarker) + "\n" + reply->content,
                                       rfc3339_of(self->clock().utc_now()), 0, "", 0});
    compacted.insert(compacted.end(), messages.begin() + recent_begin, messages.end());
    return compacted;
  });
}

}  // namespace travik::facade
