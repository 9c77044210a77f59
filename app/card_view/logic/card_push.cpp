#include "app/card_view/logic/card_push.h"

#include <array>
#include <utility>

namespace travik::card_view {

namespace {
constexpr std::array<std::pair<const char*, const char*>, 6> kMediaRewrites{{
    {"src=\"/media/", "src=\"travik-media:///"},
    {"src='/media/", "src='travik-media:///"},
    {"url(/media/", "url(travik-media:///"},
    {"url(\"/media/", "url(\"travik-media:///"},
    {"url('/media/", "url('travik-media:///"},
    {"](/media/", "](travik-media:///"},
}};
}  // namespace

QString rewrite_media_references(QString html) {
  for (const auto& [from, to] : kMediaRewrites) {
    html.replace(QLatin1String(from), QLatin1String(to), Qt::CaseSensitive);
  }
  return html;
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
