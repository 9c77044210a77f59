#pragma once

#include <QObject>
#include <QUrl>
#include <QVariant>

namespace travik::card_view {

// The object the card page talks to over the web channel, as "cardHost".
class CardHost final : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The page's content height in pixels; a report that is not a number is
  // ignored.
  Q_INVOKABLE void heightChanged(const QVariant& height);
  // The page saw the user click a link (a trusted click, never one made by a
  // script). Whether it opens is still the navigation policy's decision.
  Q_INVOKABLE void linkTapped(const QVariant& url);
  // The page has painted the content of push `generation`; a report that
  // is not a whole number is ignored.
  Q_INVOKABLE void painted(const QVariant& generation);

 signals:
  void heightReported(double height);
  void paintReported(qint64 generation);
  void linkReported(const QUrl& url);
};

}  // namespace travik::card_view
