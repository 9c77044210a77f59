/*
 * Keeps the tags, index names and decks that the filters and the move sheet offer, and converts
 * them for QML on request. Each load checks for a core, hands a read to the route's worker, and
 * stores the result in the apply step, which then emits the matching change signal. The worker
 * lambdas capture the core and user id but not this object, so the members are not touched off the
 * main thread.
 */
#include "browser_lookups_view_model.h"

#include <QCollator>
#include <algorithm>

#include "browser_qt_values.h"
#include "browser_texts.h"
#include "move_destinations.h"

namespace travik::features::browser {

BrowserLookupsViewModel::BrowserLookupsViewModel(BrowserRoute& route, QObject* parent)
    : QObject(parent), route_(route) {}

QVariantList BrowserLookupsViewModel::available_tags() const { return tag_maps(available_tags_); }
QStringList BrowserLookupsViewModel::topic_names() const { return q_list(index_.topics); }
QStringList BrowserLookupsViewModel::question_type_names() const { return q_list(index_.question_types); }

// Takes over the list and rebuilds the id-to-name map from it, so names of decks that are gone do
// not linger. Both are complete before the signal, since listeners may read either one.
void BrowserLookupsViewModel::set_decks(std::vector<DeckEntry> decks) {
  decks_ = std::move(decks);
  deck_names_.clear();
  for (const auto& deck : decks_) deck_names_[deck.id] = deck.name;
  emit decksChanged();
}

void BrowserLookupsViewModel::add_tag(const facade::FfiTag& tag) {
  // Tags are matched by id, so two tags with the same name can both be listed.
  if (std::ranges::find(available_tags_, tag.id, &facade::FfiTag::id) != available_tags_.end()) return;
  available_tags_.push_back(tag);
  sort_by_name(available_tags_);
  emit tagsChanged();
}

void BrowserLookupsViewModel::loadTagsIfNeeded() {
  // Without a core the flag stays unset, so a later call can still load the tags.
  if (has_loaded_tags_ || !route_.has_core()) return;
  // Set before the read finishes, so that a second call in the meantime does not start another
  // one.
  has_loaded_tags_ = true;
  route_.run<CoreResult<std::vector<facade::FfiTag>>>(
      [core = route_.pinned_core(),
       user = route_.user_id()]() -> app::Outcome<CoreResult<std::vector<facade::FfiTag>>> { return core->tags(user); },
      [this](CoreResult<std::vector<facade::FfiTag>>& tags) {
        // The core's result travels as the value of a successful outcome. A failed read therefore
        // arrives here to be logged, instead of becoming the screen's error text.
        if (!tags) {
          route_.log_info("[browser] loadTagsIfNeeded failed: " + q(tags.error()),
                          "BrowserLookupsViewModel::loadTagsIfNeeded");
          return;
        }
        sort_by_name(*tags);
        available_tags_ = std::move(*tags);
        emit tagsChanged();
      });
}

void BrowserLookupsViewModel::loadKbStatusIfNeeded() {
  if (has_loaded_index_ || !route_.has_core()) return;
  has_loaded_index_ = true;
  route_.run<CoreResult<IndexNames>>(
      [core = route_.pinned_core(), user = route_.user_id()]() -> app::Outcome<CoreResult<IndexNames>> {
        auto names = core->index_names(user);
        if (names) {
          // Sorted on the worker by plain string comparison, unlike the tags, which follow the
          // locale: "Zeta" comes before "alpha" here.
          std::ranges::sort(names->topics);
          std::ranges::sort(names->question_types);
        }
        return names;
      },
      [this](CoreResult<IndexNames>& names) {
        if (!names) {
          route_.log_info("[browser] loadKbStatusIfNeeded failed: " + q(names.error()),
                          "BrowserLookupsViewModel::loadKbStatusIfNeeded");
          return;
        }
        // Replacing the whole value keeps the indexed flag, topics and question types from the
        // same read, which is why one signal covers all three.
        index_ = std::move(*names);
        emit indexChanged();
      });
}

QString BrowserLookupsViewModel::tagName(const QString& tag_id) const {
  const auto it = std::ranges::find(available_tags_, s(tag_id), &facade::FfiTag::id);
  return it == available_tags_.end() ? QStringLiteral("Tag") : q(it->name);
}

QStringList BrowserLookupsViewModel::filteredTopics(const QString& query) const {
  return q_list(filter_topics(index_.topics, s(query)));
}

// There is no once-only guard as in the two loads above: each call with a core starts a new read.
void BrowserLookupsViewModel::loadDecks() {
  if (!route_.has_core()) return;
  // A failure keeps the list as it was; the move sheet says when it is empty.
  route_.run<CoreResult<std::vector<DeckEntry>>>(
      [core = route_.pinned_core(), user = route_.user_id()]() -> app::Outcome<CoreResult<std::vector<DeckEntry>>> {
        return core->decks(user);
      },
      [this](CoreResult<std::vector<DeckEntry>>& decks) {
        if (!decks) {
          route_.log_error("[browser] loadDecks failed: " + q(decks.error()), "BrowserLookupsViewModel::loadDecks");
          return;
        }
        set_decks(std::move(*decks));
      });
}

QVariantList BrowserLookupsViewModel::move_destinations() const { return moveDestinationsMatching({}); }

// The rows are built from all decks first and filtered by name afterwards. A match therefore keeps
// its depth in the full tree, even when its parent does not match and is left out.
QVariantList BrowserLookupsViewModel::moveDestinationsMatching(const QString& query) const {
  const std::string wanted = s(query.trimmed());
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The browser:: prefix is needed because the member function of the same name hides the free
  // one.
  const auto rows = browser::move_destinations(decks_, [&collator](std::string_view a, std::string_view b) {
    // The lengths are passed along because a string_view need not end in a null character.
    return collator.compare(QString::fromUtf8(a.data(), qsizetype(a.size())),
                            QString::fromUtf8(b.data(), qsizetype(b.size()))) < 0;
  });
  QVariantList list;
  list.reserve(qsizetype(rows.size()));
  for (const auto& row : rows) {
    if (!wanted.empty() && !contains_ignoring_case(row.name, wanted)) continue;
    list.append(QVariantMap{{"id", q(row.id)}, {"name", q(row.name)}, {"depth", row.depth}});
  }
  return list;
}

}  // namespace travik::features::browser
