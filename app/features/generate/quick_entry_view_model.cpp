/*
 * Adds one typed card to the selected deck through the core and tells the screen how it went. Both
 * refusals up front and both replies from the core end in quickAddFinished, with true only when
 * the card was created.
 */
#include "quick_entry_view_model.h"

#include "app/shell/app_notifications.h"
#include "part_common.h"

namespace travik::features::generate {

QuickEntryViewModel::QuickEntryViewModel(GenerateFrame& screen, QObject* parent) : QObject(parent), screen_(screen) {}

void QuickEntryViewModel::quickAddCard(const QString& front, const QString& back) {
  if (screen_.selected_deck_id().isEmpty()) {
    screen_.show_error(QStringLiteral("Select a deck first"));
    emit quickAddFinished(false);
    return;
  }
  if (!screen_.require_core(kNotAvailable)) {
    emit quickAddFinished(false);
    return;
  }
  // Read once, so that the card and the banner name the same deck even if another is selected
  // before the reply comes.
  const QString deck_id = screen_.selected_deck_id();
  // The texts go as given: the screen trims what it sends, the core decides.
  screen_.run<CoreResult<void>>(
      [core = screen_.core(), deck = deck_id.toStdString(), f = front.toStdString(),
       b = back.toStdString()]() -> app::Outcome<CoreResult<void>> { return core->create_card(deck, f, b, "basic"); },
      [this, deck_id](CoreResult<void>& created) {
        if (!created) {
          screen_.show_error("Couldn't add card: " + created.error());
          emit quickAddFinished(false);
          return;
        }
        screen_.show_success("Added to " + screen_.deck_name(deck_id));
        // Announced only after the core has created the card, so listeners that reload will find
        // it.
        screen_.announce(app::notification_name::cardMutated);
        emit quickAddFinished(true);
      });
}

}  // namespace travik::features::generate
