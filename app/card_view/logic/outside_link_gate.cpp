/*
 * Pairs a navigation with a click report for the same URL. Each input replaces the earlier one of
 * its kind and then tries to match.
 */
#include "app/card_view/logic/outside_link_gate.h"

namespace travik::card_view {

std::optional<QUrl> OutsideLinkGate::navigation(const QUrl& url) {
  navigated_ = Seen{url, now_ms_()};
  return meet();
}

std::optional<QUrl> OutsideLinkGate::click_reported(const QUrl& url) {
  clicked_ = Seen{url, now_ms_()};
  return meet();
}

std::optional<QUrl> OutsideLinkGate::meet() {
  if (!navigated_ || !clicked_) return std::nullopt;
  const qint64 now = now_ms_();
  // With a navigation at 1000 and its click at 2500 the link opens; with the click at 3500 the
  // navigation is dropped and the click waits.
  const bool recent = now - navigated_->at <= kAgreementMs && now - clicked_->at <= kAgreementMs;
  if (recent && navigated_->url == clicked_->url) {
    const QUrl url = navigated_->url;
    // Clearing both makes one click open one link.
    navigated_.reset();
    clicked_.reset();
    return url;
  }
  // Keep only the newer of the two: it may still meet its partner.
  if (navigated_->at < clicked_->at) {
    navigated_.reset();
  } else {
    clicked_.reset();
  }
  return std::nullopt;
}

}  // namespace travik::card_view
