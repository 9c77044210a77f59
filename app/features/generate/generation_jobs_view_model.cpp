/*
 * Runs a drafting job as two loads of the same kind: start_job has a worker ask the core for
 * cards, then finish_drafting reads the deck's pending cards back and puts them into the staging
 * area. A failure in either step ends in fail_job; a success emits draftsStaged and then moves the
 * state to "complete". While the first step runs, job_token_ lets the core be told to stop, and
 * superseding the load makes a late result of either step change nothing.
 */
#include "generation_jobs_view_model.h"

#include <QUuid>
#include <algorithm>
#include <utility>

#include "app/shell/ai/ai_effort.h"
#include "app/shell/ai/ai_failure_text.h"
#include "generate/logic/generation_texts.h"
#include "part_common.h"

namespace travik::features::generate {
namespace {

namespace rules = ::travik::generate;

}  // namespace

GenerationJobsViewModel::GenerationJobsViewModel(GenerateFrame& screen, StagedDrafts& drafts, DocumentIds document_ids,
                                                 QObject* parent)
    : QObject(parent), screen_(screen), drafts_(drafts), document_ids_(std::move(document_ids)) {}

// The one place that emits generationChanged, which also announces the running flag, the failure,
// the steps, the start time and the draft note. Set those members before calling this, or QML
// reads their old values.
void GenerationJobsViewModel::set_generation(const QString& state, const QString& status, int step) {
  generation_state_ = state;
  generation_status_ = status;
  generation_step_ = step;
  emit generationChanged();
}

void GenerationJobsViewModel::return_to_idle() {
  set_generation(QStringLiteral("idle"), generation_status_, generation_step_);
}

void GenerationJobsViewModel::generateCards() { start_job(Job::Single); }

// Unlike generateCards, which replaces a running job, this leaves it alone, so storing a topic
// does not throw away drafting already under way.
void GenerationJobsViewModel::generate_unless_running() {
  if (!is_generating_) generateCards();
}
void GenerationJobsViewModel::generateBatch() { start_job(Job::Batch); }

void GenerationJobsViewModel::start_job(Job job) {
  // A running job is superseded either way, and its model call ended: a
  // new job never runs beside an old one.
  screen_.supersede(GenerateFrame::Load::Job);
  // This must come before the new token is made further down, because it ends whichever job
  // job_token_ names at that moment.
  cancel_core_job();
  std::vector<std::string> sources = document_ids_();
  if (sources.empty() || screen_.selected_deck_id().isEmpty()) return;
  if (job == Job::Single) sources.resize(1);  // the newest
  const std::size_t count = sources.size();
  is_generating_ = true;
  generation_failure_.clear();
  generation_steps_.clear();
  const auto steps = job == Job::Single ? rules::document_job_steps() : rules::batch_job_steps(count);
  for (const auto& step : steps) generation_steps_ << q(step);
  generation_started_at_ = screen_.now();
  draft_note_.clear();
  screen_.show_error({});
  set_generation(QStringLiteral("generating"),
                 job == Job::Single ? QString(rules::kAnalyzingStatus) : q(rules::batch_status(count)), 0);
  // Checked after the state has become "generating", so that a closed database shows as a failed
  // job through fail_job, with this job's steps and start time in place.
  const auto& core = screen_.core();
  if (!core || !core->available()) {
    fail_job(kNotAvailable);
    return;
  }
  if (job == Job::Single) set_generation(QStringLiteral("generating"), rules::kGeneratingStatus, 1);
  const std::string deck_id = screen_.selected_deck_id().toStdString();
  const auto effort = app::to_ffi_effort(app::stored_effort(screen_.settings_file()));
  // A fresh token for each job keeps a cancel aimed at an old job from touching this one. It is
  // stored before the load starts, so a cancel also reaches a call still waiting for a worker.
  job_token_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
  screen_.run_load<JobOutcome>(
      GenerateFrame::Load::Job,
      [core, user = screen_.user_id(), job, sources, deck_id, effort,
       token = job_token_]() -> app::Outcome<JobOutcome> {
        // The route is asked for on the worker, since core calls may wait on the database or the
        // model.
        const auto config = core->current_config();
        if (job == Job::Single) {
          auto cards = core->generate_cards_from_document(sources.front(), deck_id, user, config, effort, token);
          if (!cards) return JobOutcome{std::unexpected(cards.error())};
          const auto kept = static_cast<std::uint32_t>(cards->size());
          // Facts about the whole answer are read from its first card, so an empty result has to
          // leave before front() is called.
          if (cards->empty()) return JobOutcome{kept, kept};
          const auto& first = cards->front();
          // The larger number wins, so the offer is never below what was kept: 100 cards kept with
          // 10000 drafted in the answer gives 10000, while 12 kept with a count of 0 gives 12.
          return JobOutcome{kept, std::max(kept, first.drafted_in_answer), first.unreadable_in_answer,
                            first.fields_cut};
        }
        auto batch = core->generate_cards_batch(user, sources, deck_id, config, effort, token);
        if (!batch) return JobOutcome{std::unexpected(batch.error())};
        // The batch result fills just the two counts here; `unreadable` and `fields_cut` keep
        // their defaults of 0 and false.
        return JobOutcome{batch->total, std::max(batch->total, batch->drafted)};
      },
      [this, job, count](JobOutcome& outcome) { finish_drafting(job, count, outcome); });
}

void GenerationJobsViewModel::finish_drafting(Job job, std::size_t sources, JobOutcome& outcome) {
  job_token_.clear();  // the core's part of the job is over
  if (!outcome.drafted) {
    // The order decides which text is shown: the two marker texts of the core are looked for
    // first, then a known cause, then a refusal, and an error that matches none gets the general
    // text for the kind of job.
    if (outcome.drafted.error().contains(QLatin1String(facade::kUnreadableCardAnswer))) {
      fail_job(rules::kUnreadableAnswerText);
    } else if (outcome.drafted.error().contains(QLatin1String(facade::kOverlongCardAnswer))) {
      fail_job(rules::kOverlongAnswerText);
    } else if (auto cause = app::ai_failure_text(outcome.drafted.error())) {
      fail_job(*cause);
    } else if (auto refusal = app::ai_refusal_text(outcome.drafted.error())) {
      fail_job(*refusal);
    } else {
      fail_job(job == Job::Single ? rules::kGenerationFailedText : rules::kBatchFailedText);
    }
    return;
  }
  const std::uint32_t drafted = *outcome.drafted;
  const QString note = q(rules::draft_note(drafted, outcome.offered, outcome.unreadable, outcome.fields_cut));
  // The step moves on by one from where start_job left it: a single job goes from 1 to 2, a batch
  // from 0 to 1, as a batch has no separate generating step.
  set_generation(QStringLiteral("generating"),
                 job == Job::Single ? QString(rules::kFinalizingStatus) : QString(rules::kBatchFinalizingStatus),
                 job == Job::Single ? 2 : 1);
  const std::string deck_id = screen_.selected_deck_id().toStdString();
  // The same job's second step: a newer job or a cancel drops it as well.
  screen_.run_load<CoreResult<std::vector<facade::FfiPendingCard>>>(
      GenerateFrame::Load::Job,
      [core = screen_.core(), user = screen_.user_id(),
       deck_id]() -> app::Outcome<CoreResult<std::vector<facade::FfiPendingCard>>> {
        return core->get_pending_cards(deck_id, user);
      },
      [this, job, sources, drafted, note](CoreResult<std::vector<facade::FfiPendingCard>>& inbox) {
        if (!inbox) {
          fail_job(job == Job::Single ? rules::kGenerationFailedText : rules::kBatchFailedText);
          return;
        }
        // The note is kept back until the pending cards have been read, so a failure of that read
        // does not leave a note about drafts that were not staged.
        draft_note_ = note;
        drafts_.replace(std::move(*inbox));
        emit draftsStaged();
        // Cleared before set_generation, so that the signal it emits shows "complete" together
        // with a job that no longer runs.
        is_generating_ = false;
        set_generation(QStringLiteral("complete"),
                       job == Job::Single ? generation_status_ : q(rules::batch_summary(drafted, sources)),
                       generation_step_);
      });
}

// Shared end of both steps. The text goes to the job's own failure and to the screen's error,
// while the last status and step stay, showing how far the job came.
void GenerationJobsViewModel::fail_job(const QString& text) {
  is_generating_ = false;
  generation_failure_ = text;
  screen_.show_error(text);
  set_generation(QStringLiteral("error"), generation_status_, generation_step_);
}

void GenerationJobsViewModel::cancel_core_job() {
  // Taking the token out as it is read makes a second call do nothing. It is also empty once
  // drafting has finished, so a cancel during the second step sends the core no request.
  const std::string token = std::exchange(job_token_, {});
  if (token.empty()) return;
  if (const auto& core = screen_.core()) core->cancel_generation(token);
}

void GenerationJobsViewModel::cancelGeneration() {
  if (!is_generating_) return;
  // Superseding comes first, so the failure that the ended model call may return is already
  // ignored and does not turn the idle state into an error.
  screen_.supersede(GenerateFrame::Load::Job);
  cancel_core_job();
  is_generating_ = false;
  draft_note_.clear();
  drafts_.replace({});
  set_generation(QStringLiteral("idle"), rules::kCancellingStatus, generation_step_);
}

}  // namespace travik::features::generate
