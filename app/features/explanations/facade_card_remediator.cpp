/*
 * Carries remediation proposals between the core and QML in both directions. The two free
 * functions convert: a proposal becomes a QVariantMap, and a QML card list becomes typed cards
 * again. The class methods share one path: fetch the database from the source, give up with a
 * fixed text if there is none, await one core call, then turn its error into display text. Nothing
 * is kept between calls, so a proposal is later named only by its id.
 */
#include "facade_card_remediator.h"

#include "explain_texts.h"
#include "app/shell/frame/no_database.h"

namespace travik::features::explanations {
namespace {

// The names are plain strings that QML receives under "diagnosis", so changing one here also
// changes what the QML side has to match.
QString diagnosis_name(facade::FfiRemediationDiagnosis diagnosis) {
  switch (diagnosis) {
    case facade::FfiRemediationDiagnosis::Atomicity: return QStringLiteral("atomicity");
    case facade::FfiRemediationDiagnosis::Interference: return QStringLiteral("interference");
    case facade::FfiRemediationDiagnosis::Ambiguity: return QStringLiteral("ambiguity");
    // Leaves the switch for the shared return below, so a value outside the listed cases also
    // reads "encoding". With no default label, a compiler can still warn about an enumerator that
    // is not handled.
    case facade::FfiRemediationDiagnosis::Encoding: break;
  }
  return QStringLiteral("encoding");
}

}  // namespace

QVariantMap proposal_for_qml(const facade::FfiRemediationProposal& proposal) {
  QVariantList cards;
  for (const auto& card : proposal.cards) {
    cards.append(QVariantMap{{"front", QString::fromStdString(card.front)},
                             {"back", QString::fromStdString(card.back)},
                             {"cardType", QString::fromStdString(card.card_type)},
                             {"kind", card.kind == facade::FfiProposedCardKind::RewriteOf ? "rewriteOf" : "new"}});
  }
  return {{"id", QString::fromStdString(proposal.id)},
          {"cardId", QString::fromStdString(proposal.card_id)},
          {"deckId", QString::fromStdString(proposal.deck_id)},
          {"diagnosis", diagnosis_name(proposal.diagnosis)},
          {"rationale", QString::fromStdString(proposal.rationale)},
          {"sourceModel", QString::fromStdString(proposal.source_model)},
          {"cards", cards}};
}

// Keeps order and length: an entry that is no map, or lacks a key, still yields a card with empty
// strings, since QVariantMap::value gives an invalid QVariant there.
std::vector<facade::FfiProposedCard> proposed_cards_from_qml(const QVariantList& cards) {
  std::vector<facade::FfiProposedCard> result;
  for (const QVariant& value : cards) {
    const QVariantMap card = value.toMap();
    // The values fill the struct by position, so they must follow its field order. Any kind other
    // than the exact, case-sensitive "rewriteOf" becomes New.
    result.push_back({card.value("front").toString().toStdString(), card.value("back").toString().toStdString(),
                      card.value("cardType").toString().toStdString(),
                      card.value("kind").toString() == QLatin1String("rewriteOf")
                          ? facade::FfiProposedCardKind::RewriteOf
                          : facade::FfiProposedCardKind::New});
  }
  return result;
}

// The expected holds a value even when the answer is no, so a caller must test for an error first
// and then read the bool itself.
std::expected<bool, QString> FacadeCardRemediator::is_candidate(const std::string& card_id,
                                                                const std::string& user_id) {
  // Calling an empty std::function would throw, so an unset source is treated like one that
  // returns no database.
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  const auto answer = db->is_card_remediation_candidate(card_id, user_id).await();
  if (!answer) return std::unexpected(QString::fromStdString(answer.error().message()));
  return *answer;
}

std::expected<std::optional<facade::FfiRemediationProposal>, QString> FacadeCardRemediator::generate(
    const std::string& card_id, const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  auto proposal = db->generate_remediation_proposal(card_id, user_id, config_()).await();
  if (!proposal) return std::unexpected(remediation_error_text(proposal.error()));
  // An empty optional travels on as a success without a proposal, distinct from an error.
  return std::move(*proposal);
}

std::expected<std::vector<facade::FfiRemediationProposal>, QString> FacadeCardRemediator::pending(
    const std::string& card_id, const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  auto proposals = db->fetch_pending_remediations(card_id, user_id).await();
  if (!proposals) return std::unexpected(QString::fromStdString(proposals.error().message()));
  return std::move(*proposals);
}

std::expected<int, QString> FacadeCardRemediator::apply(
    const std::string& proposal_id, const std::string& user_id,
    std::optional<std::vector<facade::FfiProposedCard>> edited_cards) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return std::unexpected(QString(app::kDatabaseNotAvailable));
  // The edited cards are moved into the call and must not be read afterwards. No list and an empty
  // list stay different values for the core.
  const auto written = db->apply_remediation(proposal_id, user_id, std::move(edited_cards)).await();
  if (!written) return std::unexpected(remediation_error_text(written.error()));
  return *written;
}

// The result reads the other way round from the other methods: nullopt means success, a text means
// failure.
std::optional<QString> FacadeCardRemediator::reject(const std::string& proposal_id, const std::string& user_id) {
  const auto db = core_ ? core_() : nullptr;
  if (!db) return QString(app::kDatabaseNotAvailable);
  const auto rejected = db->reject_remediation(proposal_id, user_id).await();
  if (!rejected) return remediation_error_text(rejected.error());
  return std::nullopt;
}

}  // namespace travik::features::explanations
