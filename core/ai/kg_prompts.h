// The knowledge-graph explanation's texts: the teaching prompt, the
// weak-point line of a card's tutor profile, the one-line statistics of its
// theme, the message list, and the cache-key form of messages that carry
// pictures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ai/cache.h"
#include "core/ai/llm_types.h"
#include "core/srs/tutor_mode.h"
#include "core/store/types/card.h"

namespace travik::ai {

std::string_view kg_system_prompt();

// The mode's headline; "Standard review" for Neutral.
std::string_view weak_point_label(srs::TutorMode mode);

// "{label} (lapses {n}, stability {s:.1}d, retrievability {r:.2}, last
// rating {rating|none})."
std::string weak_point_line(srs::TutorMode mode, std::int32_t lapses, double stability, double retrievability,
                            const std::optional<std::string>& last_rating);

// "Theme: {tags joined by ", " | (untagged)}. ..." over all siblings: their
// count, mean stability (one decimal), how many have lapsed, how many hold
// under 7 days, how many are leeches; or "No related cards in this theme
// yet." without siblings.
std::string kb_theme_stats(const std::vector<std::string>& theme_tags, const std::vector<Card>& siblings);

// The teaching prompt, the mode's instruction as a second system message
// when not empty, then the user message with the learner's context wrapped
// as untrusted data; only the user message carries `images`.
std::vector<LlmMessage> build_kg_messages(std::string_view front, std::string_view back, std::string_view weak_point,
                                          std::string_view sibling_block, std::string_view theme_stats,
                                          std::string_view extra_instruction, const std::vector<std::string>& images);

// One (role, content) pair per message; a message with pictures adds
// "\n<<VISION:{image_fingerprint}>>" so another picture gives another key.
std::vector<RoleContent> explain_cache_pairs(const std::vector<LlmMessage>& messages);

}  // namespace travik::ai
