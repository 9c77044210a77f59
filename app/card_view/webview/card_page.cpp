/*
 * Keeps one web page on the card template and feeds it content by calling the template's script
 * functions. Content enters at show_card, and the tracker decides whether it is pushed at once or
 * held until on_load_finished releases it. A push becomes one or two script calls through
 * run_call, which handles their results later. Links take a separate path: navigation requests and
 * clicks reported by the host object both go to link_gate_, and a URL reaches open_link_ only if
 * the gate returns one.
 */
#include "app/card_view/webview/card_page.h"

#include <QColor>
#include <QDesktopServices>
#include <QJsonValue>
#include <QPointer>
#include <QWebChannel>
#include <QWebEngineScript>

#include "app/card_view/logic/card_log.h"
#include "app/card_view/logic/card_navigation.h"
#include "app/card_view/logic/card_script.h"
#include "app/card_view/webview/card_host.h"
#include "app/card_view/webview/card_url_schemes.h"

namespace travik::card_view {

namespace {
constexpr auto kOverflowLock =
    "document.documentElement.style.overflow = 'hidden'; document.body.style.overflow = 'hidden';";
}  // namespace

// The load comes last, so that the channel, the host object and the connections are in place
// before the template's scripts run. clock_ gives link_gate_ its time in milliseconds and has to
// be started before the gate first asks, as elapsed() on an unstarted timer is undefined.
CardPage::CardPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent),
      host_(new CardHost(this)),
      channel_(new QWebChannel(this)),
      open_link_([](const QUrl& url) { QDesktopServices::openUrl(url); }),
      link_gate_([this] { return clock_.elapsed(); }) {
  clock_.start();
  channel_->registerObject(QStringLiteral("cardHost"), host_);
  setWebChannel(channel_);
  setBackgroundColor(Qt::transparent);
  connect(host_, &CardHost::heightReported, this, &CardPage::contentHeightChanged);
  connect(host_, &CardHost::linkReported, this,
          [this](const QUrl& url) { open_outside(link_gate_.click_reported(url)); });
  connect(this, &QWebEnginePage::loadFinished, this, &CardPage::on_load_finished);
  load(card_template_url());
}

void CardPage::show_card(const CardContent& content) {
  if (auto pushed = tracker_.update(content)) push(*pushed);
}

bool CardPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) {
  const CardNavigationRequest request{url, type == NavigationTypeLinkClicked, is_main_frame};
  switch (decide_card_navigation(request, card_template_url(), template_requested_)) {
    case CardNavigation::LoadTemplate: template_requested_ = true; return true;
    // False even when the link is opened, because the page itself has to stay on the template.
    case CardNavigation::OpenOutside: open_outside(link_gate_.navigation(url)); return false;
    case CardNavigation::Refuse:
      card_log_info(request.is_link_click ? blocked_link_line(url)
                                          : QStringLiteral("[CardWebView] refused navigation to scheme: ") +
                                                (url.scheme().isEmpty() ? QStringLiteral("<nil>") : url.scheme()),
                    QStringLiteral("CardPage::acceptNavigationRequest"));
      return false;
  }
  return false;
}

void CardPage::open_outside(const std::optional<QUrl>& url) {
  if (url) open_link_(*url);
}

QWebEnginePage* CardPage::createWindow(WebWindowType) { return nullptr; }

void CardPage::on_load_finished(bool ok) {
  if (tracker_.is_page_loaded()) return;
  // A failed load returns before page_loaded(), so waiting content is not pushed and a later
  // successful load can still deliver it.
  if (!ok) {
    card_log_error(QStringLiteral("[CardWebView] navigation failed (load): ") + url().toString(),
                   QStringLiteral("CardPage::on_load_finished"));
    return;
  }
  runJavaScript(QString::fromLatin1(kOverflowLock), QWebEngineScript::MainWorld);
  if (auto pushed = tracker_.page_loaded()) push(*pushed);
}

void CardPage::push(const CardContent& content) {
  if (content.occlusion) {
    run_call(card_script_call(QStringLiteral("renderOcclusion"), {QJsonValue(content.html)}),
             QStringLiteral("[CardWebView] renderOcclusion error: "), true);
    return;
  }
  // The css goes first so that the content renders with it, and only the second call signals the
  // render. A card without css sends an empty string, since the page is reused and may still hold
  // the last card's css.
  run_call(card_script_call(QStringLiteral("setCardCSS"), {QJsonValue(content.css.value_or(QString()))}),
           QStringLiteral("[CardWebView] setCardCSS error: "), false);
  run_call(card_script_call(QStringLiteral("renderContent"), {QJsonValue(content.html), QJsonValue(content.is_front)}),
           QStringLiteral("[CardWebView] renderContent error: "), true);
}

// The script functions answer with a string, where empty means success and other text is the
// error: "bad" from renderContent is logged and emitted as "[CardWebView] renderContent error:
// bad".
void CardPage::run_call(const QString& script, const QString& error_prefix, bool signals_render) {
  QPointer<CardPage> self(this);
  runJavaScript(script, QWebEngineScript::MainWorld, [self, error_prefix, signals_render](const QVariant& result) {
    if (!self) return;
    // A call that never ran (page gone, script refused) yields no string.
    const QString error =
        result.typeId() == QMetaType::QString ? result.toString() : QStringLiteral("script did not run");
    if (!error.isEmpty()) {
      card_log_error(error_prefix + error, QStringLiteral("CardPage::run_call"));
      emit self->scriptFailed(error_prefix + error);
    }
    if (signals_render) self->signal_first_render();
  });
}

void CardPage::signal_first_render() {
  if (has_fired_first_render_) return;
  // Set before the emit, so a slot that leads back here cannot fire the signal twice.
  has_fired_first_render_ = true;
  emit firstRendered();
}

}  // namespace travik::card_view
