#pragma once

#include <QObject>
#include <QVariant>

namespace travik::review {

// The object the card page talks to over the web channel, as "cardHost".
class CardHost final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The page's content height in pixels; a report that is not a number is
  // ignored.
  Q_INVOKABLE void heightChanged(const QVariant& height);
  // Accepted and ignored: link clicks are decided by the navigation policy.
  Q_INVOKABLE void linkTapped(const QVariant&) {}

 signals:
  void heightReported(double height);
};

}  // namespace travik::review
