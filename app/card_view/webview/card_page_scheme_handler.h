#pragma once

#include <QWebEngineUrlSchemeHandler>

namespace travik::card_view {

// Serves the card page and its scripts under "travik-card://card/" from the
// application's resources; any other address fails.
class CardPageSchemeHandler final : public QWebEngineUrlSchemeHandler {
  Q_OBJECT
 public:
  using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
  void requestStarted(QWebEngineUrlRequestJob* job) override;
};

}  // namespace travik::card_view
