// The knowledge base the uploaded sources make up: their chunks counted
// into six named tiers, how far the count has come in its tier, and the
// summary line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace travik::generate {

struct KnowledgeTier {
  std::string name;
  std::int64_t floor = 0;
  std::optional<std::int64_t> ceiling;  // none for the top tier
  bool operator==(const KnowledgeTier&) const = default;
};

// "New" below 10, "Starter" to 49, "Builder" to 199, "Scholar" to 499,
// "Expert" to 999, "Master" from 1000; each floor belongs to its own tier.
KnowledgeTier knowledge_tier(std::int64_t chunks);
// From the tier's floor toward its ceiling, 0 to 1; 1 in the top tier.
double knowledge_progress(std::int64_t chunks);
// "3 documents · 1 chunk indexed · 5 awaiting review" (the last part only
// when something awaits review).
std::string knowledge_summary(std::int64_t documents, std::int64_t chunks, std::int64_t pending);
// A file's size for people, in thousands of bytes and never in bytes:
// "Zero KB", "1 KB" for a few bytes, "248 KB", "3.1 MB", "1.25 GB".
std::string file_size_text(std::int64_t bytes);
// "<size> · <n> chunk(s)" with the size as file_size_text says it;
// " · <age>" follows when an age is given ("3 min. ago").
std::string document_detail(std::int64_t bytes, std::int64_t chunks, const std::string& age = {});
// The symbol of a document's file type (any letter case): "doc.richtext"
// for PDF, "doc.text" for Word, "doc.plaintext" for text, "text.badge.checkmark"
// for Markdown, "doc" for anything else (slide decks included).
std::string document_icon(std::string file_type);
// "1 awaiting review", "3 awaiting review"; empty for none.
std::string awaiting_review_text(std::int64_t pending);

}  // namespace travik::generate
