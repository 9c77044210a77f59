/*
 * Turns chunk, document and byte counts into the labels of the knowledge base. One tier table
 * drives both the tier lookup and the progress fraction, so a changed bound moves both together.
 * The remaining functions format text from their arguments alone, with document_detail building on
 * file_size_text.
 */
#include "knowledge_base.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace travik::generate {
namespace {

std::string counted(std::int64_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

}  // namespace

KnowledgeTier knowledge_tier(std::int64_t chunks) {
  // Rows must stay in rising order with each ceiling equal to the next floor, because the search
  // takes the first row whose ceiling is above the count and never tests the floor. A count of 50
  // fails 50 < 50 for "Starter" and so lands in "Builder".
  static const std::array<KnowledgeTier, 6> kTiers{{{"New", 0, 10},
                                                    {"Starter", 10, 50},
                                                    {"Builder", 50, 200},
                                                    {"Scholar", 200, 500},
                                                    {"Expert", 500, 1000},
                                                    {"Master", 1000, std::nullopt}}};
  for (const auto& tier : kTiers) {
    if (!tier.ceiling || chunks < *tier.ceiling) return tier;
  }
  // The last row has no ceiling and already ends the loop; this return gives the function a value
  // on every path.
  return kTiers.back();
}

double knowledge_progress(std::int64_t chunks) {
  const auto tier = knowledge_tier(chunks);
  // The top tier has no span to measure, so it counts as full. The floor test keeps a zero span
  // out of the division below.
  if (!tier.ceiling || tier.floor >= *tier.ceiling) return 1.0;
  const double fraction = static_cast<double>(chunks - tier.floor) / static_cast<double>(*tier.ceiling - tier.floor);
  // 125 chunks in "Builder" give (125 - 50) / (200 - 50) = 0.5. A negative count falls in "New"
  // and is raised to 0.
  return fraction < 0 ? 0 : fraction > 1 ? 1 : fraction;
}

std::string knowledge_summary(std::int64_t documents, std::int64_t chunks, std::int64_t pending) {
  std::string line = counted(documents, "document") + " \u00b7 " + counted(chunks, "chunk") + " indexed";
  if (pending >= 1) line += " \u00b7 " + std::to_string(pending) + " awaiting review";
  return line;
}

namespace {

// "%.<decimals>f" without trailing zeros: 3.1, 2, 1.25.
std::string trimmed_decimal(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string out = text;
  // Without a decimal point the zeros are part of the number: stripping them would turn "100" into
  // "1".
  if (out.find('.') == std::string::npos) return out;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

}  // namespace

std::string file_size_text(std::int64_t bytes) {
  if (bytes <= 0) return "Zero KB";
  const double value = static_cast<double>(bytes);
  // A size that rounds up to the next unit is said in that unit: 999,600
  // bytes read "1 MB", not "1000 KB".
  const double kilobytes = std::max(1.0, std::round(value / 1e3));
  if (kilobytes < 1000) return trimmed_decimal(kilobytes, 0) + " KB";
  // Rounded to tenths before the test: 3,120,000 bytes go from 31.2 to 31 to 3.1, while
  // 999,950,000 bytes reach 1000 and read "1 GB".
  const double megabytes = std::round(value / 1e5) / 10;
  if (megabytes < 1000) return trimmed_decimal(megabytes, 1) + " MB";
  return trimmed_decimal(value / 1e9, 2) + " GB";
}

std::string document_detail(std::int64_t bytes, std::int64_t chunks, const std::string& age) {
  std::string detail = file_size_text(bytes) + " \u00b7 " + counted(chunks, "chunk");
  if (!age.empty()) detail += " \u00b7 " + age;
  return detail;
}

std::string document_icon(std::string file_type) {
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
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
