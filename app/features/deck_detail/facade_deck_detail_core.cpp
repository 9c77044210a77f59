/*
 * Adapts the application's database facade to the deck screen's DeckDetailCore interface. A
 * request goes to the facade, and the answer is turned into the screen's own records or, on
 * failure, into the error's display text. Cards come in pages: load asks for the first one, and
 * the cursor stored with a page lets cards_after ask for the next. The adapter shares ownership of
 * one database and holds no other state. The source at the end builds a new adapter at each call,
 * so a database opened or closed in between is noticed.
 */
#include "facade_deck_detail_core.h"

#include "card_paging.h"

namespace travik::features::deck_detail {
namespace {

// Basic breaks out to the final return, which also covers a value outside the enumerators. With no
// default label, compilers that warn about unhandled enumerators can point out a newly added one;
// state_of below is built the same way.
CardType type_of(facade::FfiCardType type) {
  switch (type) {
    case facade::FfiCardType::Cloze: return CardType::Cloze;
    case facade::FfiCardType::ImageOcclusion: return CardType::ImageOcclusion;
    case facade::FfiCardType::Basic: break;
  }
  return CardType::Basic;
}

CardState state_of(facade::FfiCardState state) {
  switch (state) {
    case facade::FfiCardState::Learning: return CardState::Learning;
    case facade::FfiCardState::Review: return CardState::Review;
    case facade::FfiCardState::Relearning: return CardState::Relearning;
    case facade::FfiCardState::New: break;
  }
  return CardState::New;
}

// Takes the page as an rvalue and moves its texts out, so the caller must not read the page's
// cards or cursor afterwards.
CardPage page_from(facade::FfiCardPage&& page) {
  CardPage out;
  out.cards.reserve(page.cards.size());
  for (auto& c : page.cards) {
    // The fields are filled by position, so this order must follow the card record's declaration.
    out.cards.push_back({std::move(c.id), std::move(c.front_content), std::move(c.back_content), type_of(c.card_type),
                         state_of(c.card_state), c.ease_factor, std::move(c.due_date), c.interval, c.lapses,
                         c.is_leech});
  }
  out.next_cursor = std::move(page.next_cursor);
  return out;
}

// Copies, because the deck is const here. These fields too are matched by position with
// DeckSummary.
DeckSummary summary_from(const facade::FfiDeck& d) {
  return {d.id,        d.name,           d.parent_id,   d.card_count, d.due_count,
          d.new_count, d.learning_count, d.est_minutes, d.mastery_pct};
}

// Call this only with a result that has failed, since error() is read without a check. The
// returned std::unexpected carries no value type, so one helper serves methods with different
// result types.
template <class T>
std::unexpected<std::string> failure(const facade::FfiResult<T>& result) {
  return std::unexpected(result.error().display());
}

class FacadeDeckDetailCore final : public DeckDetailCore {
 public:
  explicit FacadeDeckDetailCore(std::shared_ptr<facade::TravikDatabase> db) : db_(std::move(db)) {}

  std::string media_dir() const override { return db_->media_dir(); }

  CoreResult<DeckLoad> load(const std::string& deck_id, const std::string& user_id) override {
    auto count = db_->get_deck_card_count(deck_id);
    if (!count) return failure(count);
    // No cursor means the first page. cards_after uses the same page size, so later pages continue
    // in equal steps.
    auto page = db_->get_deck_cards_page(deck_id, std::nullopt, kCardsPerPage);
    if (!page) return failure(page);
    // The overview numbers are optional: the screen does without them.
    DeckLoad load{*count, page_from(std::move(*page)), std::vector<DeckSummary>{}};
    auto dashboard = db_->get_dashboard_data(user_id);
    if (!dashboard) {
      // The error replaces the empty list inside load.decks, so the caller can tell a failed
      // dashboard from one without decks, and still gets the count and the cards.
      load.decks = failure(dashboard);
      return load;
    }
    // Dereferencing decks is valid because load was built with an empty vector there, not with an
    // error.
    load.decks->reserve(dashboard->decks.size());
    for (const auto& d : dashboard->decks) load.decks->push_back(summary_from(d));
    return load;
  }

  CoreResult<CardPage> cards_after(const std::string& deck_id, const std::string& cursor) override {
    auto page = db_->get_deck_cards_page(deck_id, cursor, kCardsPerPage);
    if (!page) return failure(page);
    return page_from(std::move(*page));
  }

  CoreResult<std::vector<CardReview>> card_reviews(const std::string& card_id) override {
    auto reviews = db_->get_card_reviews(card_id);
    if (!reviews) return failure(reviews);
    std::vector<CardReview> out;
    out.reserve(reviews->size());
    for (auto& r : *reviews) out.push_back({std::move(r.rating), std::move(r.reviewed_at), r.interval_after});
    return out;
  }

  CoreResult<StruggleProfile> struggle_profile(const std::string& deck_id, const std::string& user_id,
                                               std::int64_t now_unix) override {
    auto profile = db_->get_deck_struggle_profile(deck_id, user_id, now_unix);
    if (!profile) return failure(profile);
    return StruggleProfile{profile->remediation_count, profile->struggling_count, profile->consolidating_count,
                           std::move(profile->hardest_card_ids)};
  }

  CoreResult<void> delete_card(const std::string& card_id) override { return done(db_->delete_card(card_id)); }
  CoreResult<void> delete_deck(const std::string& deck_id) override { return done(db_->delete_deck(deck_id)); }
  CoreResult<void> move_deck(const std::string& deck_id, const std::string& parent_id) override {
    // An empty id stands for "no parent": "" becomes nullopt, while "d7" is passed on unchanged.
    const std::optional<std::string> parent = parent_id.empty() ? std::nullopt : std::optional(parent_id);
    return done(db_->set_deck_parent(deck_id, parent));
  }

 private:
  static CoreResult<void> done(const facade::FfiResult<void>& result) {
    if (!result) return failure(result);
    return {};
  }

  // Never null: the source below checks the database before building the adapter, and the methods
  // rely on that.
  std::shared_ptr<facade::TravikDatabase> db_;
};

}  // namespace

DeckDetailCoreSource facade_deck_detail_source(app::CoreSource core) {
  return [core = std::move(core)]() -> std::shared_ptr<DeckDetailCore> {
    // An empty CoreSource is handled like a closed database; both end in a null core.
    auto db = core ? core() : nullptr;
    if (!db) return nullptr;
    return std::make_shared<FacadeDeckDetailCore>(std::move(db));
  };
}

}  // namespace travik::features::deck_detail
