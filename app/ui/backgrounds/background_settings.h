#pragma once

#include <QObject>
#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace travik::ui {

// The stored window-background choice shared by the window background and
// the background picker: one instance per QML engine, so a choice made in
// the picker redraws the window at once. It reads and writes the
// application's one settings file (see settings_file.h), never a default
// QSettings location of its own.
class BackgroundSettings : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(QString presetRaw READ preset_raw NOTIFY settingsChanged)
  Q_PROPERTY(QString customPath READ custom_path NOTIFY settingsChanged)
  Q_PROPERTY(QUrl customImageUrl READ custom_image_url NOTIFY settingsChanged)
  Q_PROPERTY(bool transparentWindow READ transparent_window NOTIFY settingsChanged)
  // Whether windows get an alpha channel (the application asks for one only
  // where the desktop composites): without it "Transparent" is not offered
  // and a stored transparent choice draws the preset instead.
  Q_PROPERTY(bool transparencyAvailable READ transparency_available CONSTANT)
  Q_PROPERTY(bool onboardingCompleted READ onboarding_completed WRITE set_onboarding_completed NOTIFY settingsChanged)
  // What the window shows: "nothing", "customImage" or "preset".
  Q_PROPERTY(QString content READ content NOTIFY settingsChanged)
  // Raw value of the preset drawn for the stored text (unknown texts: ink indigo).
  Q_PROPERTY(QString effectivePreset READ effective_preset NOTIFY settingsChanged)
  Q_PROPERTY(QString pickerError READ picker_error NOTIFY pickerErrorChanged)
  Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
  Q_PROPERTY(QVariantList presets READ presets CONSTANT)
  // The picker's file filter: only the picture kinds that decode here.
  Q_PROPERTY(QString imageNameFilter READ image_name_filter CONSTANT)
  // Folder that holds the application's "Travik" folder (XDG data home).
  Q_PROPERTY(QString dataRoot READ data_root WRITE set_data_root NOTIFY dataRootChanged)
  // Folders searched for the live presets' loop videos, first match wins.
  Q_PROPERTY(QStringList loopVideoDirs READ loop_video_dirs WRITE set_loop_video_dirs NOTIFY loopVideoDirsChanged)

 public:
  // `settings_file`: the INI file the application keeps its settings in.
  explicit BackgroundSettings(const QString& settings_file, QObject* parent = nullptr);
  // The engine's instance, over the file register_design_system() gave the
  // engine (the standard one when it gave none).
  static BackgroundSettings* create(QQmlEngine* engine, QJSEngine* script_engine);
  ~BackgroundSettings() override;

  QString preset_raw() const;
  QString custom_path() const;
  QUrl custom_image_url() const;
  bool transparent_window() const;
  bool transparency_available() const;
  bool onboarding_completed() const;
  void set_onboarding_completed(bool completed);
  QString content() const;
  QString effective_preset() const;
  QString picker_error() const { return picker_error_; }
  QString image_name_filter() const;
  bool importing() const { return pending_imports_ > 0; }
  QVariantList presets() const;
  QString data_root() const { return data_root_; }
  void set_data_root(const QString& root);
  QStringList loop_video_dirs() const { return loop_video_dirs_; }
  void set_loop_video_dirs(const QStringList& dirs);

  Q_INVOKABLE void selectPreset(const QString& raw);
  Q_INVOKABLE void selectTransparent();
  Q_INVOKABLE void clearCustomImage();
  Q_INVOKABLE void clearPickerError();
  // Copies the chosen file away from the main thread; the result lands in
  // customPath (success) or pickerError (failure).
  Q_INVOKABLE void importImage(const QUrl& file);
  Q_INVOKABLE bool isPresetSelected(const QString& raw) const;
  Q_INVOKABLE bool isTransparentSelected() const;
  // The file URL of a live preset's loop video; empty for static presets,
  // unknown raw values and videos that are not installed.
  Q_INVOKABLE QUrl loopVideoUrl(const QString& raw) const;
  // "solid", "drawn" or "live" (unknown raw values: ink indigo's kind).
  Q_INVOKABLE QString presetKind(const QString& raw) const;
  // Raw value of the static preset drawn under and instead of a live one.
  Q_INVOKABLE QString staticFallback(const QString& raw) const;
  // Re-reads the stored values (after another writer changed them).
  Q_INVOKABLE void reload();

 signals:
  void settingsChanged();
  void pickerErrorChanged();
  void importingChanged();
  void dataRootChanged();
  void loopVideoDirsChanged();

 private:
  void write(const QString& key, const QVariant& value);
  void set_picker_error(const QString& error);
  void finish_import(const QString& path, const QString& error);

  QSettings settings_;
  QString picker_error_;
  int pending_imports_ = 0;
  QString data_root_;
  QStringList loop_video_dirs_;
  // One worker: imports run one after another, so a later import never
  // removes the file of an earlier one that is still being stored.
  QThreadPool imports_;
};

}  // namespace travik::ui
