/*
 * Carries a card's remediation proposal from lookup or generation through to being applied or
 * rejected. Each request copies the remediator, the ids and the user into a job for run_load or
 * run_action, and the handlers given with it then update the members and emit changed(). The state
 * they share is proposal_: generating and fetching fill it, while applying and rejecting need it
 * filled and clear it on success. The flags loading_, committing_ and rejecting_ turn away
 * requests that would overlap.
 */
#include "remediation_view_model.h"

#include "app/shell/ai/ai_config.h"
#include "app/shell/app_notifications.h"
#include "app/shell/travik_logger.h"
#include "facade_card_remediator.h"
#include "logic/proposal_edits.h"
#include "app/shell/frame/no_database.h"

namespace travik::features {

namespace ex = travik::features::explanations;
namespace logic = travik::explanations;

namespace {

// A key missing from a QML map reads as an empty string, so an incomplete card is kept, not
// dropped. Count and order stay the same, which withSavedEdit needs because it addresses a card by
// its index.
std::vector<logic::ProposedCardText> texts_of(const QVariantList& cards) {
  std::vector<logic::ProposedCardText> texts;
  for (const QVariant& value : cards) {
    const QVariantMap card = value.toMap();
    texts.push_back({card.value("front").toString().toStdString(), card.value("back").toString().toStdString(),
                     card.value("cardType").toString().toStdString(), card.value("kind").toString().toStdString()});
  }
  return texts;
}

// Writes the same four keys that texts_of reads, so a list can go through both and come back;
// other keys in the incoming maps do not survive the trip.
QVariantList cards_of(const std::vector<logic::ProposedCardText>& texts) {
  QVariantList cards;
  for (const auto& text : texts) {
    cards.append(QVariantMap{{"front", QString::fromStdString(text.front)},
                             {"back", QString::fromStdString(text.back)},
                             {"cardType", QString::fromStdString(text.card_type)},
                             {"kind", QString::fromStdString(text.kind)}});
  }
  return cards;
}

}  // namespace

RemediationViewModel::RemediationViewModel(QObject* parent) : AsyncViewModel(parent) {}

RemediationViewModel::RemediationViewModel(std::shared_ptr<ex::CardRemediator> remediator, QThreadPool* pool,
                                           QObject* parent)
    : AsyncViewModel(parent, pool), remediator_(std::move(remediator)) {}

void RemediationViewModel::adopt_services(app::AppServices* services, app::AppServices*) {
  // A remediator that is already there stays, so one handed to the constructor is not replaced,
  // and neither is one built here by an earlier call.
  if (services && !remediator_) {
    remediator_ =
        std::make_shared<ex::FacadeCardRemediator>(services->core_source(), app::ai_config::route_of(services));
  }
}

void RemediationViewModel::log_info(const QString& message, const char* context) const {
  if (services() && services()->logger()) services()->logger()->info(message, context);
}

// Emits changed() as well, so whatever was assigned just before the call is announced by the same
// signal. generate() relies on this for both the cleared and the new proposal.
void RemediationViewModel::set_loading(bool on) {
  loading_ = on;
  emit changed();
}

void RemediationViewModel::checkCandidate() {
  if (!remediator_) return;
  using Answer = std::expected<bool, QString>;
  // The answer is itself an expected, nested in the job's outcome. A failed check therefore
  // arrives in the ordinary handler, where it is logged and not shown as an error.
  run_load<Answer>(
      [r = remediator_, card = card_id_.toStdString(), user = user_id()]() -> app::Outcome<Answer> {
        return r->is_candidate(card, user);
      },
      [this](Answer& answer) {
        if (!answer) {
          log_info(
              QStringLiteral("[remediation] candidate check failed cardId=%1 err=%2").arg(card_id_, answer.error()),
              "RemediationViewModel::checkCandidate");
        }
        // A failed check counts as "not a candidate", which also overwrites a true from an earlier
        // check.
        is_candidate_ = answer.value_or(false);
        emit changed();
      });
}

void RemediationViewModel::generate() {
  if (!remediator_) {
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  // A second call during a running request is dropped, not queued.
  if (loading_) return;
  set_error({});
  // The old proposal goes before the request starts, so a failed generation leaves none behind to
  // apply.
  proposal_.clear();
  set_loading(true);
  using Generated = std::optional<facade::FfiRemediationProposal>;
  run_action<Generated>([r = remediator_, card = card_id_.toStdString(),
                         user = user_id()]() -> app::Outcome<Generated> { return r->generate(card, user); },
                        [this](Generated& proposal) {
                          if (proposal) {
                            proposal_ = ex::proposal_for_qml(*proposal);
                          } else {
                            // An empty optional means that the call succeeded but gave no
                            // proposal. That is a different case from a failed call, which goes to
                            // the last handler below.
                            set_error(QStringLiteral("The AI response was unreadable. Please try again."));
                          }
                          // Comes after the proposal or the error is set, so that listeners to
                          // changed() find the final state.
                          set_loading(false);
                        },
                        [this](const QString&) { set_loading(false); });
}

void RemediationViewModel::fetchPending() {
  if (!remediator_) return;
  using Pending = std::expected<std::vector<facade::FfiRemediationProposal>, QString>;
  run_action<Pending>(
      [r = remediator_, card = card_id_.toStdString(), user = user_id()]() -> app::Outcome<Pending> {
        return r->pending(card, user);
      },
      [this](Pending& pending) {
        // As in checkCandidate, the failure is nested in the outcome: it is logged and the screen
        // stays as it was.
        if (!pending) {
          log_info(QStringLiteral("[remediation] fetchPending failed cardId=%1 err=%2").arg(card_id_, pending.error()),
                   "RemediationViewModel::fetchPending");
          return;
        }
        // Tested when the answer arrives and not when it is asked for, because generate() may have
        // filled proposal_ in the meantime. Of several pending proposals only the first is taken.
        if (pending->empty() || !proposal_.isEmpty()) return;  // a proposal shown is never replaced
        proposal_ = ex::proposal_for_qml(pending->front());
        emit changed();
      });
}

void RemediationViewModel::showPendingOrGenerate() {
  if (!remediator_) {
    set_error(QString(app::kDatabaseNotAvailable));
    return;
  }
  // With a proposal on show or a request under way there is nothing to look up; the flag raised
  // next also holds off generate() during the lookup.
  if (loading_ || !proposal_.isEmpty()) return;
  set_loading(true);
  using Pending = std::expected<std::vector<facade::FfiRemediationProposal>, QString>;
  run_action<Pending>(
      [r = remediator_, card = card_id_.toStdString(), user = user_id()]() -> app::Outcome<Pending> {
        return r->pending(card, user);
      },
      [this](Pending& pending) {
        if (pending && !pending->empty()) {
          // fetchPending() does not look at loading_, so it may have delivered a proposal first;
          // that one then stays.
          if (proposal_.isEmpty()) proposal_ = ex::proposal_for_qml(pending->front());
          set_loading(false);
          return;
        }
        // A failed lookup is only logged and then treated like an empty list: both go on to
        // generate.
        if (!pending) {
          log_info(QStringLiteral("[remediation] fetchPending failed cardId=%1 err=%2").arg(card_id_, pending.error()),
                   "RemediationViewModel::showPendingOrGenerate");
        }
        // generate() returns at once while loading_ is true, so the flag has to drop first. It is
        // assigned directly because set_loading(false) would emit changed() and show an idle
        // moment between the two requests.
        loading_ = false;
        generate();
      });
}

void RemediationViewModel::apply(const QVariantList& editedCards) {
  // Applying and rejecting shut each other out, so one proposal cannot be sent both ways at once.
  if (proposal_.isEmpty() || committing_ || rejecting_) return;
  set_error({});
  committing_ = true;
  emit changed();
  // An empty list from QML leaves this unset, which tells the remediator that no edited cards came
  // with the call. It is not the same as an empty vector.
  std::optional<std::vector<facade::FfiProposedCard>> edited;
  if (!editedCards.isEmpty()) edited = ex::proposed_cards_from_qml(editedCards);
  run_action<int>(
      [r = remediator_, id = proposal_.value("id").toString().toStdString(), user = user_id(),
       edited]() -> app::Outcome<int> {
        // A missing remediator is reported from inside the job, so it takes the same failure path
        // as any other error: committing_ drops again and applied(false, 0) is emitted.
        if (!r) return std::unexpected(QString(app::kDatabaseNotAvailable));
        return r->apply(id, user, edited);
      },
      [this](int& count) {
        // The proposal and the flag are settled before any signal goes out, so a listener to
        // applied() can start the next request.
        proposal_.clear();
        committing_ = false;
        // The deck's screens and the weak spots show the cards as they are now.
        if (services() && services()->events()) services()->events()->post(app::notification_name::cardMutated);
        emit changed();
        emit applied(true, count);
      },
      [this](const QString&) {
        // proposal_ is left alone, so the same proposal can be applied again or rejected.
        committing_ = false;
        emit changed();
        emit applied(false, 0);
      });
}

void RemediationViewModel::reject() {
  if (proposal_.isEmpty() || committing_ || rejecting_ || !remediator_) return;
  set_error({});
  rejecting_ = true;
  emit changed();
  // Copied because both the job and the log line need the id after this call has returned.
  const QString id = proposal_.value("id").toString();
  using Done = std::optional<QString>;
  run_action<Done>([r = remediator_, id = id.toStdString(),
                    user = user_id()]() -> app::Outcome<Done> { return r->reject(id, user); },
                   [this, id](Done& failure) {
                     rejecting_ = false;
                     // The optional reads the other way round from usual: a value is the failure's
                     // text, and empty means the rejection went through. Hence rejected(!failure)
                     // below.
                     if (failure) {
                       log_info(QStringLiteral("[remediation] reject failed proposalId=%1 err=%2").arg(id, *failure),
                                "RemediationViewModel::reject");
                       set_error(*failure);
                     } else {
                       proposal_.clear();
                     }
                     emit changed();
                     emit rejected(!failure);
                   });
}

bool RemediationViewModel::hasEdits(const QVariantList& editedCards) const {
  // The comparison is with the proposal as held now; without one, the "cards" key is missing and
  // reads as an empty list.
  return logic::has_edits(texts_of(editedCards), texts_of(proposal_.value("cards").toList()));
}

bool RemediationViewModel::canSaveEdit(const QString& front) const { return logic::can_save_edit(front.toStdString()); }

QVariantList RemediationViewModel::withSavedEdit(const QVariantList& cards, int index, const QString& front,
                                                 const QString& back) const {
  // Must come before the cast, which would turn -1 into the largest std::size_t. The method
  // changes neither the list nor proposal_, so the caller has to keep the returned list.
  if (index < 0) return cards;
  return cards_of(logic::with_saved_edit(texts_of(cards), static_cast<std::size_t>(index), front.toStdString(),
                                         back.toStdString()));
}

}  // namespace travik::features
