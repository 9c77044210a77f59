// Conversions between the browser's plain values and what QML reads.
#pragma once

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "browser_card.h"
#include "core/facade/tag_types.h"
#include "app/ui/text/core_text.h"

namespace travik::features::browser {

using ui::q;
// Gives the text as UTF-8, the form in which the browser's plain values hold it.
inline std::string s(const QString& text) { return text.toStdString(); }

inline QStringList q_list(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(qsizetype(texts.size()));
  for (const auto& text : texts) list.append(q(text));
  return list;
}

// Maps QML's empty string to an absent value. The filter setters rely on this: passing "" removes
// a filter instead of searching for an empty name.
inline std::optional<std::string> optional_text(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return s(text);
}

// Flattens a card into the map a list row reads. The title is offered both as runs, for
// highlighting, and as one plain string joined from them: the runs "mito" and "chondria" give
// "mitochondria".
inline QVariantMap row_map(const BrowserCard& card) {
  QVariantList runs;
  QString title;
  for (const auto& run : card.title) {
    runs.append(QVariantMap{{"text", q(run.text)}, {"highlighted", run.highlighted}});
    title += q(run.text);
  }
  // An absent subtitle is sent as "", so hasSubtitle is what distinguishes it from one that is
  // present but empty.
  return {{"id", q(card.id)},
          {"front", q(card.front)},
          {"back", q(card.back)},
          {"deckName", q(card.deck_name)},
          {"cardState", q(card.card_state)},
          {"cardType", q(card.card_type)},
          {"flag", card.flag},
          {"bookmarked", card.bookmarked},
          {"suspended", card.suspended},
          {"titleRuns", runs},
          {"title", title},
          {"subtitle", q(card.subtitle.value_or(""))},
          {"hasSubtitle", card.subtitle.has_value()}};
}

inline QVariantList tag_maps(const std::vector<facade::FfiTag>& tags) {
  QVariantList list;
  for (const auto& tag : tags) list.append(QVariantMap{{"id", q(tag.id)}, {"name", q(tag.name)}});
  return list;
}

// By name, case-insensitive and by the user's locale.
inline void sort_by_name(std::vector<facade::FfiTag>& tags) {
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // The stable sort keeps tags whose names differ only in letter case, such as "Bio" and "bio", in
  // the order they already had.
  std::ranges::stable_sort(tags, [&collator](const facade::FfiTag& a, const facade::FfiTag& b) {
    return collator.compare(q(a.name), q(b.name)) < 0;
  });
}

}  // namespace travik::features::browser
