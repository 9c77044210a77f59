/*
 * Builds the front and back preview of the editor's open card each time QML reads it, and looks up
 * the media folder through the route's core. Nothing is cached, so previewChanged is what makes
 * QML read the faces again.
 */
#include "browser_preview_view_model.h"

#include "browser_qt_values.h"
#include "preview_faces.h"

namespace travik::features::browser {

namespace {

QVariantMap preview_face_map(const PreviewFace& face) {
  QVariantMap map{{"html", q(face.html)}, {"isFront", face.is_front}, {"occlusion", false}};
  // The key is left out when the face has no CSS, so QML can tell none from an empty text.
  if (face.css) map.insert("css", q(*face.css));
  return map;
}

}  // namespace

BrowserPreviewViewModel::BrowserPreviewViewModel(const BrowserRoute& route, const BrowserEditorViewModel& editor,
                                                 QObject* parent)
    : QObject(parent), route_(route), editor_(editor) {
  // The previews show the open card as the editor has it.
  connect(&editor_, &BrowserEditorViewModel::editorChanged, this, &BrowserPreviewViewModel::previewChanged);
}

QVariantMap BrowserPreviewViewModel::active_preview() const {
  const auto* row = editor_.active_row();
  if (!row) return {};
  const auto faces = preview_faces(*row);
  return {{"front", preview_face_map(faces.front)}, {"back", preview_face_map(faces.back)}};
}

QString BrowserPreviewViewModel::media_dir() const {
  // The shared pointer keeps the core alive for the length of this call.
  const auto core = route_.pinned_core();
  return core ? q(core->media_dir()) : QString();
}

}  // namespace travik::features::browser
