// A card editor store whose answers the test sets; saves may be held
// until released. Callable from the view model's worker threads.
#pragma once

#include <future>
#include <mutex>

#include "app/features/card_editor/card_editor_store.h"

namespace travik::features::card_editor::test {

// Answers from memory: public fields set what a call gives back and record what it was asked. One
// mutex guards them because calls come from worker threads. Tests reach the fields without that
// lock, so they should set answers before starting the work and wait for it to end before reading
// the records.
class FakeCardEditorStore : public CardEditorStore {
 public:
  StoreResult<EditorSetup> load_setup(const std::string& user_id) override {
    std::lock_guard lock(mutex);
    setup_users.push_back(user_id);
    if (!setup_error.empty()) return std::unexpected(setup_error);
    return setup;
  }
  StoreResult<StoredCard> load_card(const std::string& card_id) override {
    std::lock_guard lock(mutex);
    // Only the one card set by the test can be found, and only under its own id.
    if (!card || card->id != card_id) return std::unexpected(std::string("Card not found: ") + card_id);
    return *card;
  }
  CardSaveOutcome save_card(const CardSave& save) override {
    std::shared_future<void> held;
    {
      std::lock_guard lock(mutex);
      // Recorded before any waiting, so a held save is already on the list.
      saves.push_back(save);
      // Copied under the lock, so this call waits on the gate that was set when it began.
      held = gate;
      if (!outcomes.empty()) {
        CardSaveOutcome next = outcomes.front();
        outcomes.erase(outcomes.begin());
        if (held.valid()) held.wait();
        return next;
      }
    }
    if (held.valid()) held.wait();
    // A new card gets a fixed id, while an update keeps the id it came with.
    return {save.card_id.empty() ? "new-card" : save.card_id, std::nullopt};
  }
  StoreResult<std::string> store_media(const std::vector<unsigned char>& bytes, const std::string& ext) override {
    std::lock_guard lock(mutex);
    // Recorded even when an error is set, so a failed attempt shows up too.
    media.emplace_back(bytes, ext);
    if (!media_error.empty()) return std::unexpected(media_error);
    return "/media/STORED." + ext;
  }
  StoreResult<std::string> create_card(const std::string& deck_id,
                                       const ::travik::card_editor::CardTexts& texts) override {
    std::lock_guard lock(mutex);
    // The counter moves only while a failure is set, and the failing call counts as well. With 0
    // the first call fails and leaves the counter at 1; with 3 set next, calls 1 and 2 succeed and
    // call 3 fails.
    if (fail_create_at && *fail_create_at == create_calls++) return std::unexpected(std::string("disk I/O error"));
    created.emplace_back(deck_id, texts);
    return "occlusion-card-" + std::to_string(created.size());
  }
  std::expected<std::string, ProposalFailure> propose_occlusion_regions(const std::string& jpeg_base64, double width,
                                                                        double height) override {
    std::shared_future<void> held;
    {
      std::lock_guard lock(mutex);
      proposal_requests.push_back({jpeg_base64, width, height});
      held = proposal_gate;
    }
    // Waits with the lock released, so other calls go on while the proposal is held.
    if (held.valid()) held.wait();
    std::lock_guard lock(mutex);
    return proposal_answer;
  }

  std::mutex mutex;
  EditorSetup setup;
  std::string setup_error;  // the whole setup fails with it when set
  std::optional<StoredCard> card;
  std::vector<CardSaveOutcome> outcomes;  // answered in order, then success
  // A default gate is not valid and holds nothing.
  std::shared_future<void> gate;
  std::string media_error;
  std::optional<std::size_t> fail_create_at;  // the create call (0-based) that fails
  std::size_t create_calls = 0;
  std::vector<std::string> setup_users;
  std::vector<CardSave> saves;
  std::vector<std::pair<std::vector<unsigned char>, std::string>> media;
  std::vector<std::pair<std::string, ::travik::card_editor::CardTexts>> created;
  struct ProposalRequest {
    std::string jpeg_base64;
    double width = 0;
    double height = 0;
  };
  std::expected<std::string, ProposalFailure> proposal_answer = std::string("[]");
  std::shared_future<void> proposal_gate;  // holds proposal answers until set
  std::vector<ProposalRequest> proposal_requests;
};

}  // namespace travik::features::card_editor::test
