#include "app/card_view/logic/card_push.h"

#include "core/store/types/media_references.h"

namespace travik::card_view {

namespace {

// The page loads media files only from sources, CSS url()s and Markdown
// targets, and only through the media scheme, which a "/media/" address
// turns into; every other spelling stays as written.
constexpr MediaReferenceOptions kLoadedReferences{
    .forms = {MediaForm::Source, MediaForm::CssUrl, MediaForm::MarkdownImage, MediaForm::MarkdownLink},
    .bare_names = false};

constexpr std::string_view kMediaPath = "/media/";

}  // namespace

QString rewrite_media_references(QString html) {
  const std::string stored = html.toStdString();
  const std::string shown =
      travik::rewrite_media_references(stored, kLoadedReferences, [](const MediaReference& reference) {
        return "travik-media:///" + std::string(reference.address.substr(kMediaPath.size()));
      });
  return shown == stored ? html : QString::fromStdString(shown);
}

std::optional<CardContent> CardPushTracker::update(const CardContent& content) {
  newest_ = content;
  if (!loaded_) return std::nullopt;
  if (last_pushed_ && *last_pushed_ == content) return std::nullopt;
  return push(content);
}

std::optional<CardContent> CardPushTracker::page_loaded() {
  loaded_ = true;
  if (!newest_) return std::nullopt;
  return push(*newest_);
}

std::optional<CardContent> CardPushTracker::push(const CardContent& content) {
  last_pushed_ = content;
  CardContent rewritten = content;
  rewritten.html = rewrite_media_references(content.html);
  return rewritten;
}

}  // namespace travik::card_view
