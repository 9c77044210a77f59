#pragma once

#include <QElapsedTimer>
#include <QUrl>
#include <QWebEnginePage>
#include <functional>
#include <optional>

#include "app/card_view/logic/card_push.h"
#include "app/card_view/logic/outside_link_gate.h"

class QWebChannel;

namespace travik::card_view {

class CardHost;

// One card page, reused from card to card: it loads the card template once
// and then shows each new value through the template's script functions.
// After the template has loaded it refuses every navigation except a web or
// mail link the user clicked, which it hands to the link opener (the
// desktop's default handler unless replaced), and it opens no windows. The
// engine reports a script's navigation as a link click too, so a link opens
// only when the page also reports the user's own click on it
// (OutsideLinkGate).
class CardPage final : public QWebEnginePage {
  Q_OBJECT
 public:
  using LinkOpener = std::function<void(const QUrl&)>;

  // `profile` should come from make_card_profile and outlive the page.
  CardPage(QWebEngineProfile* profile, QObject* parent = nullptr);

  // Shows a card side; an unchanged value costs nothing, and before the
  // template has loaded only the newest value is kept.
  void show_card(const CardContent& content);

  void set_link_opener(LinkOpener opener) { open_link_ = std::move(opener); }
  bool is_template_loaded() const { return tracker_.is_page_loaded(); }

 signals:
  void contentHeightChanged(double height);
  // The first content of this page has rendered (also after a failed render).
  void firstRendered();
  // A script call failed; `line` is the failure logged for it.
  void scriptFailed(const QString& line);

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;

 private:
  void on_load_finished(bool ok);
  void push(const CardContent& content);
  void run_call(const QString& script, const QString& error_prefix, bool signals_render);
  void signal_first_render();
  void open_outside(const std::optional<QUrl>& url);

  CardPushTracker tracker_;
  CardHost* host_;
  QWebChannel* channel_;
  LinkOpener open_link_;
  bool template_requested_ = false;
  bool has_fired_first_render_ = false;
  QElapsedTimer clock_;
  OutsideLinkGate link_gate_;
};

}  // namespace travik::card_view
