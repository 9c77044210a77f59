/*
 * Builds one dark palette and brings it to plain Qt Quick controls by two routes.
 * use_dark_controls sets it on the application and installs an event filter there; the filter
 * catches each Qt Quick window as it is shown and calls apply_dark_palette, which copies the
 * colours role by role into the window's own palette object. A dynamic property on the window
 * records that this was done, so later shows leave the window alone.
 */
#include "app/ui/controls/dark_controls.h"

#include <QEvent>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>

namespace travik::ui {
namespace {

// The token values (TravikColor.qml); tst_controls.qml checks they agree.
const QColor kDeepNavy(0x0A, 0x0A, 0x19);
const QColor kBackgroundIndigo(0x24, 0x23, 0x39);
const QColor kBackdropIndigoGlow(0x32, 0x32, 0x4F);
const QColor kTextPrimary(0xEC, 0xF0, 0xFA);
const QColor kTextSecondary(0xd0, 0xd8, 0xe8);
const QColor kTextMuted(0x97, 0xa8, 0xbe);
const QColor kViolet(0x8b, 0x7c, 0xf6);
const QColor kInfoBlue(0xA8, 0xC7, 0xE8);
const QColor kAccent(0xC5, 0xB4, 0xE0);

// Name of the dynamic property that marks a window as coloured: apply_dark_palette sets it and the
// event filter reads it.
constexpr const char* kApplied = "travikDarkPalette";

// The roles copied into each window. A role added here also needs a case in qml_role_name, which
// otherwise returns null as the property name, and a colour in dark_palette.
constexpr QPalette::ColorRole kRoles[] = {QPalette::Window,
                                          QPalette::WindowText,
                                          QPalette::Base,
                                          QPalette::AlternateBase,
                                          QPalette::Text,
                                          QPalette::PlaceholderText,
                                          QPalette::Button,
                                          QPalette::ButtonText,
                                          QPalette::BrightText,
                                          QPalette::ToolTipBase,
                                          QPalette::ToolTipText,
                                          QPalette::Highlight,
                                          QPalette::HighlightedText,
                                          QPalette::Link,
                                          QPalette::LinkVisited,
                                          QPalette::Light,
                                          QPalette::Midlight,
                                          QPalette::Mid,
                                          QPalette::Dark,
                                          QPalette::Shadow};

// The QML name of a role ("placeholderText", ...).
const char* qml_role_name(QPalette::ColorRole role) {
  switch (role) {
    case QPalette::Window: return "window";
    case QPalette::WindowText: return "windowText";
    case QPalette::Base: return "base";
    case QPalette::AlternateBase: return "alternateBase";
    case QPalette::Text: return "text";
    case QPalette::PlaceholderText: return "placeholderText";
    case QPalette::Button: return "button";
    case QPalette::ButtonText: return "buttonText";
    case QPalette::BrightText: return "brightText";
    case QPalette::ToolTipBase: return "toolTipBase";
    case QPalette::ToolTipText: return "toolTipText";
    case QPalette::Highlight: return "highlight";
    case QPalette::HighlightedText: return "highlightedText";
    case QPalette::Link: return "link";
    case QPalette::LinkVisited: return "linkVisited";
    case QPalette::Light: return "light";
    case QPalette::Midlight: return "midlight";
    case QPalette::Mid: return "mid";
    case QPalette::Dark: return "dark";
    case QPalette::Shadow: return "shadow";
    default: return nullptr;
  }
}

// Applies the palette to each Qt Quick window the first time it is shown.
class WindowPaletteApplier : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter sits on the application and so sees the events of all its objects; this cheap
    // test comes first to keep the rest off that path.
    if (event->type() != QEvent::Show) return false;
    auto* window = qobject_cast<QQuickWindow*>(watched);
    // An unset property reads as false, so a new window passes. Once marked, a window that is
    // hidden and shown again keeps any colours changed in the meantime.
    if (window && !window->property(kApplied).toBool()) apply_dark_palette(*window);
    // Returning false lets the show event go on to the window; true would swallow it.
    return false;
  }
};

}  // namespace

void apply_dark_palette(QQuickWindow& window) {
  // The window's "palette" is a QQuickPalette: one colour group per state.
  auto* palette = window.property("palette").value<QObject*>();
  // Leaves before the mark is set, so the next show of this window tries again.
  if (!palette) return;
  const QPalette colours = dark_palette();
  const std::pair<const char*, QPalette::ColorGroup> groups[] = {
      {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};
  // QQuickPalette is a private Qt class, so its colour groups and roles are reached by property
  // name instead of typed calls.
  for (const auto& [name, group] : groups) {
    auto* colour_group = palette->property(name).value<QObject*>();
    if (!colour_group) continue;
    for (QPalette::ColorRole role : kRoles) colour_group->setProperty(qml_role_name(role), colours.color(group, role));
  }
  // Set here and not in the filter, so a window coloured by a direct call is also skipped when it
  // is shown.
  window.setProperty(kApplied, true);
}

QPalette dark_palette() {
  QPalette palette;
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // Disabled changes only WindowText, Text and ButtonText, which take the muted colour; the
    // other roles are the same in all three groups.
    const bool disabled = group == QPalette::Disabled;
    const QColor text = disabled ? kTextMuted : kTextPrimary;
    palette.setColor(group, QPalette::Window, kDeepNavy);
    palette.setColor(group, QPalette::WindowText, text);
    palette.setColor(group, QPalette::Base, kBackgroundIndigo);
    palette.setColor(group, QPalette::AlternateBase, kBackdropIndigoGlow);
    palette.setColor(group, QPalette::Text, text);
    palette.setColor(group, QPalette::PlaceholderText, kTextMuted);
    palette.setColor(group, QPalette::Button, kBackdropIndigoGlow);
    palette.setColor(group, QPalette::ButtonText, text);
    palette.setColor(group, QPalette::BrightText, kTextPrimary);
    palette.setColor(group, QPalette::ToolTipBase, kBackgroundIndigo);
    palette.setColor(group, QPalette::ToolTipText, kTextSecondary);
    palette.setColor(group, QPalette::Highlight, kViolet);
    palette.setColor(group, QPalette::HighlightedText, kTextPrimary);
    palette.setColor(group, QPalette::Link, kInfoBlue);
    palette.setColor(group, QPalette::LinkVisited, kAccent);
    // Shades the Basic style draws frames, grooves and handles with.
    palette.setColor(group, QPalette::Light, kBackdropIndigoGlow.lighter(140));
    // lighter(120) multiplies the HSV value by 1.2, taking the strongest channel from 79 to about
    // 95, while the 140 above gives about 111. darker(130) divides by 1.3, from 57 to about 44.
    // Light, Midlight, Mid, Dark and Shadow therefore run from brightest to black.
    palette.setColor(group, QPalette::Midlight, kBackdropIndigoGlow.lighter(120));
    palette.setColor(group, QPalette::Mid, kBackdropIndigoGlow);
    palette.setColor(group, QPalette::Dark, kBackgroundIndigo.darker(130));
    palette.setColor(group, QPalette::Shadow, Qt::black);
  }
  return palette;
}

void use_dark_controls() {
  QQuickStyle::setStyle(QStringLiteral("Basic"));
  QGuiApplication::setPalette(dark_palette());
  QCoreApplication* application = QCoreApplication::instance();
  const QString name = QStringLiteral("travikWindowPaletteApplier");
  // The object name makes a second call harmless: the applier is found among the application's
  // direct children and no second filter is installed. Without an application object there is
  // nothing to install the filter on, but the style and palette are already set.
  if (!application || application->findChild<QObject*>(name, Qt::FindDirectChildrenOnly)) return;
  auto* applier = new WindowPaletteApplier(application);  // owned by the application
  applier->setObjectName(name);
  application->installEventFilter(applier);
}

}  // namespace travik::ui
