// The decks a user can share with a friend: those holding at least one
// card, in the core's order, shown by the last part of their name.
#pragma once

#include <QString>
#include <vector>

#include "core/facade/deck_types.h"

namespace travik::features::social {

struct PickerDeck {
  QString id;
  QString display_name;
  int card_count = 0;

  bool operator==(const PickerDeck&) const = default;
};

std::vector<PickerDeck> shareable_decks(const std::vector<facade::FfiDeck>& decks);
// "Verbs" for "Languages::Spanish::Verbs"; a name without "::" whole.
QString picker_display_name(const std::string& name);
// "Share Verbs, 1 cards": the spoken label always says "cards" (the
// shown count line is card_count_text()).
QString share_deck_label(const PickerDeck& deck);

}  // namespace travik::features::social
