#pragma once

#include <QString>
#include <optional>

namespace travik::card_view {

// One side of one card as the card view shows it.
struct CardContent {
  QString html;  // card HTML, or the occlusion JSON of an occlusion card
  bool is_front = true;
  std::optional<QString> css;  // the card's own CSS; absent and empty differ
  bool occlusion = false;
  bool operator==(const CardContent&) const = default;
};

// Turns the stored "/media/<file>" addresses the page loads (sources in
// either quote style, CSS url() and Markdown targets) into the media scheme;
// other spellings, and names that are no plain file name, stay as they are.
QString rewrite_media_references(QString html);

// Decides when content must be pushed into a card page, so that one page
// serves card after card and an unchanged value costs no script call.
// Before the page has loaded only the newest value is kept.
class CardPushTracker {
 public:
  // A new value from the host. Returns the content to push now, or none
  // (page not loaded yet, or nothing changed since the last push).
  std::optional<CardContent> update(const CardContent& content);

  // The page finished loading: the newest value is pushed, once.
  std::optional<CardContent> page_loaded();

  bool is_page_loaded() const { return loaded_; }

 private:
  std::optional<CardContent> push(const CardContent& content);

  bool loaded_ = false;
  std::optional<CardContent> newest_;
  std::optional<CardContent> last_pushed_;
};

}  // namespace travik::card_view
