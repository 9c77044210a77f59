#include "knowledge_base.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace travik::generate {
namespace {

std::string counted(std::int64_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

KnowledgeTier knowledge_tier(std::int64_t chunks) {
  static const std::array<KnowledgeTier, 6> kTiers{{{"New", 0, 10},
                                                    {"Starter", 10, 50},
                                                    {"Builder", 50, 200},
                                                    {"Scholar", 200, 500},
                                                    {"Expert", 500, 1000},
                                                    {"Master", 1000, std::nullopt}}};
  for (const auto& tier : kTiers) {
    if (!tier.ceiling || chunks < *tier.ceiling) return tier;
  }
  return kTiers.back();
}

double knowledge_progress(std::int64_t chunks) {
  const auto tier = knowledge_tier(chunks);
  if (!tier.ceiling || tier.floor >= *tier.ceiling) return 1.0;
  const double fraction = static_cast<double>(chunks - tier.floor) / static_cast<double>(*tier.ceiling - tier.floor);
  return fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
}

std::string knowledge_summary(std::int64_t documents, std::int64_t chunks, std::int64_t pending) {
  std::string line = counted(documents, "document") + " \u00b7 " + counted(chunks, "chunk") + " indexed";
  if (pending >= 1) line += " \u00b7 " + std::to_string(pending) + " awaiting review";
  return line;
}

std::string document_detail(std::int64_t bytes, std::int64_t chunks, const std::string& age) {
  char size[32];
  if (bytes >= 1024 * 1024) {
    std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  } else if (bytes >= 1024) {
    std::snprintf(size, sizeof size, "%lld KB", static_cast<long long>((bytes + 512) / 1024));
  } else {
    std::snprintf(size, sizeof size, "%lld B", static_cast<long long>(bytes));
  }
  std::string detail = std::string(size) + " \u00b7 " + counted(chunks, "chunk");
  if (!age.empty()) detail += " \u00b7 " + age;
  return detail;
}

std::string document_icon(std::string file_type) {
  for (char& c : file_type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (file_type == "pdf") return "doc.richtext";
  if (file_type == "docx") return "doc.text";
  if (file_type == "txt") return "doc.plaintext";
  if (file_type == "md" || file_type == "markdown") return "text.badge.checkmark";
  return "doc";
}

std::string awaiting_review_text(std::int64_t pending) {
  if (pending < 1) return {};
  return std::to_string(pending) + " awaiting review";
}

}  // namespace travik::generate
