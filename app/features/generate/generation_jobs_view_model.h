// The generate screen's generation jobs: drafting cards from the newest
// source, or from every source in one batch, into the chosen deck, with
// the job's steps, its status and its failure. The drafts go to the
// staging area (`StagedDrafts`).
//
// A job's outcome counts only while the job is current: cancelling it or
// starting another makes its late result or failure change nothing.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "generate_frame.h"
#include "generation_core.h"
#include "staged_drafts.h"

namespace travik::features::generate {

class GenerationJobsViewModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The generate view model owns its jobs")
  Q_PROPERTY(bool isGenerating READ is_generating NOTIFY generationChanged)
  // "idle", "generating", "complete" or "error" (with generationFailure).
  Q_PROPERTY(QString generationState READ generation_state NOTIFY generationChanged)
  Q_PROPERTY(QString generationFailure READ generation_failure NOTIFY generationChanged)
  Q_PROPERTY(QString generationStatus READ generation_status NOTIFY generationChanged)
  Q_PROPERTY(QStringList generationSteps READ generation_steps NOTIFY generationChanged)
  Q_PROPERTY(int generationStep READ generation_step NOTIFY generationChanged)
  Q_PROPERTY(QDateTime generationStartedAt READ generation_started_at NOTIFY generationChanged)
  // What the last job left out of a long answer ("Kept the first 100 of
  // 10000 drafted cards."), or empty.
  Q_PROPERTY(QString draftNote READ draft_note NOTIFY generationChanged)

 public:
  // The ids of the learner's documents, newest first: the sources a job
  // drafts from.
  using DocumentIds = std::function<std::vector<std::string>()>;

  // Works in `screen` (its core, deck and loads) and puts the drafts into
  // `drafts`; both must outlive it.
  GenerationJobsViewModel(GenerateFrame& screen, StagedDrafts& drafts, DocumentIds document_ids, QObject* parent);

  bool is_generating() const { return is_generating_; }
  QString generation_state() const { return generation_state_; }
  QString generation_failure() const { return generation_failure_; }
  QString generation_status() const { return generation_status_; }
  QStringList generation_steps() const { return generation_steps_; }
  int generation_step() const { return generation_step_; }
  QDateTime generation_started_at() const { return generation_started_at_; }
  QString draft_note() const { return draft_note_; }

  // From the newest document, or from every document, into the chosen deck.
  Q_INVOKABLE void generateCards();
  Q_INVOKABLE void generateBatch();
  Q_INVOKABLE void cancelGeneration();
  // The drafts left the staging area (approved or discarded): the screen
  // is back to no job, its last status kept.
  void return_to_idle();
  // A new source to draft from at once: a job on the newest source, unless
  // one runs.
  void generate_unless_running();

 signals:
  void generationChanged();
  // A job's drafts are staged: their sources have drafts awaiting review.
  void draftsStaged();

 private:
  enum class Job { Single, Batch };
  struct JobOutcome {
    CoreResult<std::uint32_t> drafted;  // cards drafted (batch: the core's total)
    std::uint32_t offered = 0;          // the cards the answers held, kept or not
    std::uint32_t unreadable = 0;       // of a single job's answer: cards left out unread
    bool fields_cut = false;            // of a single job's answer: text cut at the field bound
  };

  void start_job(Job job);
  void finish_drafting(Job job, std::size_t sources, JobOutcome& outcome);
  void fail_job(const QString& text);
  void set_generation(const QString& state, const QString& status, int step);
  // Ends the core's work on the current job, if one runs.
  void cancel_core_job();

  GenerateFrame& screen_;
  StagedDrafts& drafts_;
  DocumentIds document_ids_;
  bool is_generating_ = false;
  std::string job_token_;  // the running job's, empty when none runs
  QString generation_state_ = QStringLiteral("idle");
  QString generation_failure_;
  QString generation_status_;
  QStringList generation_steps_;
  int generation_step_ = 0;
  QDateTime generation_started_at_;
  QString draft_note_;
};

}  // namespace travik::features::generate
