/*
 * Backs the background choice seen by QML with an INI file. Getters read the stored keys on each
 * call instead of caching them, and setters finish in write(), whose settingsChanged makes
 * bindings read again. An image import runs on the worker pool and comes back through a queued
 * call to finish_import, so settings and signals are touched on the object's own thread.
 */
#include "app/ui/backgrounds/background_settings.h"

#include <QFileInfo>
#include <QQuickWindow>
#include <QStandardPaths>

#include "app/ui/backgrounds/background_image_formats.h"
#include "app/ui/backgrounds/background_image_import.h"
#include "app/ui/backgrounds/background_preset.h"
#include "app/ui/backgrounds/loop_video.h"
#include "app/ui/settings_file.h"

namespace travik::ui {
namespace {

const QString kPresetKey = QStringLiteral("travik.backgroundPreset");
const QString kImagePathKey = QStringLiteral("travik.backgroundImagePath");
const QString kTransparentKey = QStringLiteral("travik.transparentWindow");
const QString kOnboardingKey = QStringLiteral("travik.onboarding.completed");

// Latin-1 is enough here because the preset table holds plain ASCII text.
QString to_qstring(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString kind_name(BackgroundKind kind) {
  switch (kind) {
    case BackgroundKind::solid: return QStringLiteral("solid");
    case BackgroundKind::drawn: return QStringLiteral("drawn");
    case BackgroundKind::live: break;
  }
  return QStringLiteral("live");
}

}  // namespace

BackgroundSettings::BackgroundSettings(const QString& settings_file, QObject* parent)
    : QObject(parent),
      settings_(settings_file, QSettings::IniFormat),
      data_root_(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)),
      loop_video_dirs_(default_loop_video_dirs()) {
  imports_.setMaxThreadCount(1);
}

// The object gets no parent: QML calls this factory for the singleton and the engine then owns the
// result.
BackgroundSettings* BackgroundSettings::create(QQmlEngine* engine, QJSEngine*) {
  return new BackgroundSettings(settings_file_of(engine));
}

// Blocks until running and waiting imports are done, so the object still exists whenever a worker
// uses its pointer. Results already queued are dropped by Qt together with their receiver.
BackgroundSettings::~BackgroundSettings() { imports_.waitForDone(); }

QString BackgroundSettings::preset_raw() const {
  return settings_.value(kPresetKey, QStringLiteral("ink_indigo")).toString();
}
QString BackgroundSettings::custom_path() const { return settings_.value(kImagePathKey).toString(); }
QUrl BackgroundSettings::custom_image_url() const {
  const QString path = custom_path();
  return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}
bool BackgroundSettings::transparent_window() const { return settings_.value(kTransparentKey, false).toBool(); }
bool BackgroundSettings::transparency_available() const { return QQuickWindow::hasDefaultAlphaBuffer(); }
bool BackgroundSettings::onboarding_completed() const { return settings_.value(kOnboardingKey, false).toBool(); }

void BackgroundSettings::set_onboarding_completed(bool completed) {
  if (completed == onboarding_completed()) return;
  write(kOnboardingKey, completed);
}

// A stored path counts as an image only while its file exists, and stored transparency counts only
// with an alpha buffer. With transparency stored, no alpha buffer and no image, the result is
// "preset".
QString BackgroundSettings::content() const {
  const QString path = custom_path();
  const bool has_image = !path.isEmpty() && QFileInfo::exists(path);
  switch (background_content(transparent_window() && transparency_available(), has_image, onboarding_completed())) {
    case BackgroundContent::nothing: return QStringLiteral("nothing");
    case BackgroundContent::customImage: return QStringLiteral("customImage");
    case BackgroundContent::preset: break;
  }
  return QStringLiteral("preset");
}

// The trip through the enum replaces an unknown stored text with a raw value that the table knows.
QString BackgroundSettings::effective_preset() const {
  return to_qstring(raw_value(background_preset_or_default(preset_raw().toStdString())));
}

QVariantList BackgroundSettings::presets() const {
  QVariantList all;
  for (BackgroundPreset preset : all_background_presets()) {
    all.append(QVariantMap{
        {QStringLiteral("raw"), to_qstring(raw_value(preset))},
        {QStringLiteral("displayName"), to_qstring(display_name(preset))},
        {QStringLiteral("kind"), kind_name(background_kind(preset))},
        {QStringLiteral("fallbackRaw"), to_qstring(raw_value(static_fallback(preset)))},
        {QStringLiteral("videoStem"), to_qstring(loop_video_stem(preset))},
    });
  }
  return all;
}

void BackgroundSettings::set_data_root(const QString& root) {
  if (root == data_root_) return;
  data_root_ = root;
  emit dataRootChanged();
}

void BackgroundSettings::set_loop_video_dirs(const QStringList& dirs) {
  if (dirs == loop_video_dirs_) return;
  loop_video_dirs_ = dirs;
  emit loopVideoDirsChanged();
}

QUrl BackgroundSettings::loopVideoUrl(const QString& raw) const {
  const auto preset = background_preset_from_raw(raw.toStdString());
  if (!preset) return {};
  const auto path = find_loop_video(*preset, loop_video_dirs_);
  return path ? QUrl::fromLocalFile(*path) : QUrl();
}

QString BackgroundSettings::presetKind(const QString& raw) const {
  return kind_name(background_kind(background_preset_or_default(raw.toStdString())));
}

QString BackgroundSettings::staticFallback(const QString& raw) const {
  return to_qstring(raw_value(static_fallback(background_preset_or_default(raw.toStdString()))));
}

// Three keys change but the signal comes once, from the final write(), so listeners never see the
// new preset beside the old image path. The text is stored unchecked; readers resolve unknown
// values.
void BackgroundSettings::selectPreset(const QString& raw) {
  settings_.setValue(kPresetKey, raw);
  settings_.setValue(kImagePathKey, QString());
  write(kTransparentKey, false);
}

// The preset key stays as it was, because content() still falls back to it when onboarding is
// unfinished or there is no alpha buffer.
void BackgroundSettings::selectTransparent() {
  settings_.setValue(kTransparentKey, true);
  write(kImagePathKey, QString());
}

void BackgroundSettings::clearCustomImage() {
  write(kImagePathKey, QString());
  set_picker_error(QString());
}

void BackgroundSettings::clearPickerError() { set_picker_error(QString()); }

QString BackgroundSettings::image_name_filter() const { return background_image_name_filter(); }

// Clears the last error first, so a message from an earlier attempt does not outlive the new one.
void BackgroundSettings::importImage(const QUrl& file) {
  set_picker_error(QString());
  if (!file.isLocalFile()) {
    set_picker_error(undecodable_background_message());
    return;
  }
  // The signal fires only when the count leaves zero. For two overlapping imports the count goes
  // 0, 1, 2, 1, 0 and importing changes just twice.
  if (pending_imports_++ == 0) emit importingChanged();
  const QString source = file.toLocalFile();
  // Copied for the worker, since data_root_ may be changed on the main thread while the import
  // waits or runs.
  const QString root = data_root_;
  QPointer<BackgroundSettings> self(this);
  imports_.start([self, source, root] {
    const auto result = import_background_image(source, root);
    const QString path = result ? *result : QString();
    const QString error = result ? QString() : result.error().message;
    if (!self) return;
    // Posts the result to the object's thread; the pointer is checked again there because time
    // passes before the call runs.
    QMetaObject::invokeMethod(
        self.data(),
        [self, path, error] {
          if (self) self->finish_import(path, error);
        },
        Qt::QueuedConnection);
  });
}

void BackgroundSettings::finish_import(const QString& path, const QString& error) {
  // Counted here rather than from the pool, whose worker may still be
  // winding down when this arrives.
  if (--pending_imports_ == 0) emit importingChanged();
  // The count has already dropped, so a failed import ends the busy state too. The stored choice
  // is left as it was.
  if (!error.isEmpty()) {
    set_picker_error(error);
    return;
  }
  settings_.setValue(kImagePathKey, path);
  write(kTransparentKey, false);
}

// Compares the stored text, not the effective preset. A stored transparent choice without an alpha
// buffer does not block the match, because the preset is what gets drawn then.
bool BackgroundSettings::isPresetSelected(const QString& raw) const {
  return preset_raw() == raw && custom_path().isEmpty() && !(transparent_window() && transparency_available());
}

bool BackgroundSettings::isTransparentSelected() const {
  return transparent_window() && transparency_available() && custom_path().isEmpty();
}

// sync() also writes out pending changes of this object before taking in those of others. The
// signal is sent whether or not anything differs.
void BackgroundSettings::reload() {
  settings_.sync();
  emit settingsChanged();
}

// settingsChanged is shared by the stored properties, so one call refreshes them all, including
// content and effectivePreset, which depend on several keys.
void BackgroundSettings::write(const QString& key, const QVariant& value) {
  settings_.setValue(key, value);
  emit settingsChanged();
}

void BackgroundSettings::set_picker_error(const QString& error) {
  if (error == picker_error_) return;
  picker_error_ = error;
  emit pickerErrorChanged();
}

}  // namespace travik::ui
