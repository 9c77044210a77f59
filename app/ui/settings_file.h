// The application keeps its settings in one INI file,
// <config>/Travik/settings.ini unless its profile or a test names another.
// Code that reads settings opens that file by name: a default-constructed
// QSettings would pick a file of its own from the organisation name (which
// the application leaves empty), such as
// ~/.config/Unknown Organization/Travik.conf.
//
// The application's code asks `AppServices::settings_file()` which file it
// is (app/shell/frame/app_services.h). The design system, below the shell,
// learns it from its engine: the application gives the engine the same
// file.
#pragma once

#include <QString>

class QQmlEngine;

namespace travik::ui {

// <writable AppConfigLocation>/settings.ini: the file when none was named.
QString standard_settings_file();

// Gives the engine's design-system objects the settings file to use.
void set_settings_file(QQmlEngine& engine, const QString& file);
// The file given to the engine, or standard_settings_file(); also the
// standard file for a null engine. For the design system's objects, which
// have no services.
QString settings_file_of(const QQmlEngine* engine);

}  // namespace travik::ui
