#pragma once

#include <QString>
#include <QVariantList>
#include <optional>
#include <string_view>

namespace travik::ui {

// What a friend's nudge says and looks like as a toast.
enum class NudgeKind { tap, wave, cheer, bookmark };

std::optional<NudgeKind> nudge_kind_from_raw(std::string_view raw);

// How many lines a kind has (tap 5, the others 4).
int nudge_line_count(NudgeKind kind);

// Line `index` (0-based, below nudge_line_count) with the sender's handle
// put in after its "@"; the handle is shown as written.
QString nudge_line(NudgeKind kind, int index, const QString& handle);

// The mascot's mood on the toast: tap watching, wave happy, cheer
// euphoric, bookmark smug.
QString nudge_mood(NudgeKind kind);

// The handle of the friend whose "id" equals `sender` (compared ignoring
// case, as ids are UUID texts), or "a friend". friends: [{ id, handle }].
QString nudge_sender_handle(const QVariantList& friends, const QString& sender);

// The first nudge without "seenAt" (absent, null or empty), or -1.
// nudges: [{ id, sender, payloadKind, seenAt }].
int first_unseen_nudge(const QVariantList& nudges);

}  // namespace travik::ui
