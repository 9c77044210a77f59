// The application keeps its settings in one INI file,
// <config>/Travik/settings.ini. Code that reads settings opens that file by
// name: a default-constructed QSettings would pick a file of its own from
// the organisation name (which the application leaves empty), such as
// ~/.config/Unknown Organization/Travik.conf.
#pragma once

#include <QString>

class QQmlEngine;

namespace travik::ui {

// <writable AppConfigLocation>/settings.ini.
QString standard_settings_file();

// Gives the engine's design-system objects the settings file to use.
void set_settings_file(QQmlEngine& engine, const QString& file);
// The file given to the engine, or standard_settings_file(); also the
// standard file for a null engine.
QString settings_file_of(const QQmlEngine* engine);

}  // namespace travik::ui
