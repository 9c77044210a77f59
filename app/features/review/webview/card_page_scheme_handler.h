#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace travik::review {

// Serves the card page and its scripts under "travik-card://card/" from the
// application's resources; any other address fails.
class CardPageSchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace travik::review
