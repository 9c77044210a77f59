// The curated subjects whose starter deck the learner has, as the shop's
// shelf shows them: kept in the settings file, whoever installed the deck
// (the first run, the dashboard's panel or the shelf itself).
#pragma once

#include <QString>
#include <QStringList>

namespace travik::features::sharing {

inline constexpr char kInstalledStarterSubjectsKey[] = "travik.starterDecks.installedSubjectIds";

// The subjects stored under the key; anything but a list of texts (or one
// text) reads as none.
QStringList installed_starter_subjects(const QString& settings_file);
// Adds a subject's raw value to the list; a subject there already is kept once.
QStringList remember_installed_starter_subject(const QString& settings_file, const QString& subject);

}  // namespace travik::features::sharing
