/*
 * Supplies the About rows on demand and turns their buttons into clipboard text or posted
 * notifications. Each method asks services() afresh and keeps nothing itself, so without services
 * the links are empty, the version line uses its fallback and the posts do nothing.
 */
#include "app/features/settings/settings_about.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>

#include "app/features/settings/settings_texts.h"

namespace travik::features::settings {

QVariantList legal_links(const QString& web_domain) {
  // Each label starts with a letter or digit and has at most 63 characters, so a scheme, port,
  // path or inner space fails the match: "example.com" passes, "example.com:8080" does not.
  static const QRegularExpression host(R"(^[A-Za-z0-9]([A-Za-z0-9-]{0,62})(\.[A-Za-z0-9]([A-Za-z0-9-]{0,62}))*$)");
  const QString domain = web_domain.trimmed();
  // The domain is joined into the URL as it stands, so it has to pass this check first.
  if (domain.isEmpty() || domain.size() > 253 || !host.match(domain).hasMatch()) return {};
  const QList<QPair<QString, QString>> pages{{"Terms of Service", "terms"},
                                             {"Privacy Policy", "privacy"},
                                             {"License Agreement (EULA)", "eula"},
                                             {"DMCA", "dmca"}};
  QVariantList links;
  for (const auto& [title, page] : pages) {
    links << QVariantMap{{"title", title}, {"url", QUrl("https://" + domain + "/legal/" + page)}};
  }
  return links;
}

QString SettingsAbout::version_line() const {
  // Two empty strings select the fallback for both halves, "1.0.0 (0)".
  return services() ? settings::version_line(services()->short_version(), services()->build())
                    : settings::version_line({}, {});
}

QVariantList SettingsAbout::links() const {
  if (!services() || !services()->backend()) return {};
  return legal_links(services()->backend()->config().web_domain);
}

void SettingsAbout::copyVersion() const {
  if (auto* clipboard = QGuiApplication::clipboard()) clipboard->setText(version_line());
}

void SettingsAbout::replayTutorial() const {
  if (services() && services()->events()) services()->events()->post(app::notification_name::onboardingReplayRequested);
}

void SettingsAbout::replayTour() const {
  if (services() && services()->events()) services()->events()->post(app::notification_name::tourReplayRequested);
}

void SettingsAbout::checkForUpdates() const {
  if (services() && services()->events()) services()->events()->post(app::notification_name::updateCheckRequested);
}

}  // namespace travik::features::settings
