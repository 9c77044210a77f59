#include "browser_preview_view_model.h"

#include "browser_qt_values.h"
#include "browser_view_model.h"
#include "preview_faces.h"

namespace travik::features::browser {

namespace {

QVariantMap preview_face_map(const PreviewFace& face) {
  QVariantMap map{{"html", q(face.html)}, {"isFront", face.is_front}, {"occlusion", false}};
  if (face.css) map.insert("css", q(*face.css));
  return map;
}

}  // namespace

BrowserPreviewViewModel::BrowserPreviewViewModel(BrowserViewModel& screen) : QObject(&screen), screen_(screen) {}

QVariantMap BrowserPreviewViewModel::active_preview() const {
  const auto* row = screen_.editor()->active_row();
  if (!row) return {};
  const auto faces = preview_faces(*row);
  return {{"front", preview_face_map(faces.front)}, {"back", preview_face_map(faces.back)}};
}

QString BrowserPreviewViewModel::media_dir() const {
  const auto core = screen_.pinned_core();
  return core ? q(core->media_dir()) : QString();
}

}  // namespace travik::features::browser
