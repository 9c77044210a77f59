// When a link in a card opens outside. The web engine calls a script's
// navigation to a web address a link click too, so a navigation alone proves
// nothing: the link opens only when the page's navigation to it and the
// page's report of the user's own (trusted) click on it meet within a
// moment, in either order, since they reach the host by different roads.
#pragma once

#include <QUrl>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace travik::card_view {

class OutsideLinkGate {
 public:
  // `now_ms`: a monotonic clock in milliseconds.
  using Clock = std::function<qint64()>;
  static constexpr qint64 kAgreementMs = 2000;

  explicit OutsideLinkGate(Clock now_ms) : now_ms_(std::move(now_ms)) {}

  // Each returns the link to open now, or none.
  std::optional<QUrl> navigation(const QUrl& url);
  std::optional<QUrl> click_reported(const QUrl& url);

 private:
  struct Seen {
    QUrl url;
    qint64 at = 0;
  };
  std::optional<QUrl> meet();

  Clock now_ms_;
  std::optional<Seen> navigated_;
  std::optional<Seen> clicked_;
};

}  // namespace travik::card_view
