// Attribution parameters carried by shared-deck web links and travik://
// links: the deck to preview and the creator who shared it.
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace travik::app {

struct LinkParameters {
  std::optional<QString> deck_slug;     // "+deck_slug"
  std::optional<QString> creator_slug;  // "+creator_slug"

  bool empty() const { return !deck_slug && !creator_slug; }
  bool operator==(const LinkParameters&) const = default;
};

// `web_domain` is the product's web domain (empty when not configured: then
// only travik:// links carry parameters).
LinkParameters link_parameters(const QUrl& url, const QString& web_domain);

}  // namespace travik::app
