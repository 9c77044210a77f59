// Remediation: why a learner keeps forgetting a card, and what to do.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace travik::ai {

extern const std::string_view REMEDIATION_SYSTEM_PROMPT;

class RemediationDiagnosis {
 public:
  enum Value { Atomicity, Interference, Ambiguity, Encoding };

  constexpr RemediationDiagnosis(Value value) : value_(value) {}  // NOLINT: implicit by design
  // Trimmed and ASCII-lower-cased, then one of the four names exactly.
  static std::optional<RemediationDiagnosis> from_str(std::string_view text);

  constexpr Value value() const { return value_; }
  // "atomicity", "interference", "ambiguity" or "encoding".
  const char* as_str() const;
  bool operator==(const RemediationDiagnosis&) const = default;

 private:
  Value value_;
};

enum class ProposedCardKind { New, RewriteOf };
const char* to_string(ProposedCardKind kind);  // "new", "rewrite_of"

std::string default_card_type();  // "basic"

struct ProposedCard {
  std::string front;
  std::string back;
  std::string card_type = default_card_type();
  ProposedCardKind kind = ProposedCardKind::New;

  bool operator==(const ProposedCard&) const = default;
};

struct RemediationProposal {
  RemediationDiagnosis diagnosis = RemediationDiagnosis::Atomicity;
  std::string rationale;
  std::vector<ProposedCard> cards;  // at least one
};

std::optional<RemediationProposal> parse_remediation_response(std::string_view reply);

}  // namespace travik::ai
