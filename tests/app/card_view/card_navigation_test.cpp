/*
 * Checks the decision made for each navigation of the card page: load it, hand the address to an
 * outside program, or refuse. The decision depends on the request, the template address and
 * whether the template has already loaded. Nothing here opens a page, since only the returned
 * value is compared.
 */
#include "app/card_view/logic/card_navigation.h"

#include <gtest/gtest.h>

namespace travik::card_view {
namespace {

const QUrl kTemplate(QStringLiteral("travik-card://card/card-template.html"));

TEST(CardNavigation, TheTemplateLoadsOnceThenNothingReplacesIt) {
  const CardNavigationRequest load{kTemplate, false, true};
  // The same request changes outcome with the last argument alone, so a second load of the
  // template cannot wipe the page.
  EXPECT_EQ(decide_card_navigation(load, kTemplate, false), CardNavigation::LoadTemplate);
  EXPECT_EQ(decide_card_navigation(load, kTemplate, true), CardNavigation::Refuse);
  // Before the load, other pages are refused too.
  EXPECT_EQ(decide_card_navigation({QUrl("https://example.com/"), false, true}, kTemplate, false),
            CardNavigation::Refuse);
}

TEST(CardNavigation, LinkClicksAndOtherNavigations) {
  struct Case {
    const char* url;
    bool link_click;
    bool main_frame;
    CardNavigation expected;
  };
  const Case cases[] = {
      {"https://example.com/a", true, true, CardNavigation::OpenOutside},
      {"HTTPS://EXAMPLE.COM/", true, true, CardNavigation::OpenOutside},
      {"http://example.com/", true, true, CardNavigation::OpenOutside},
      {"mailto:someone@example.com", true, true, CardNavigation::OpenOutside},
      {"javascript:alert(1)", true, true, CardNavigation::Refuse},
      {"file:///etc/passwd", true, true, CardNavigation::Refuse},
      {"data:text/html,<b>x</b>", true, true, CardNavigation::Refuse},
      {"travik-media:///a.png", true, true, CardNavigation::Refuse},
      // Script, form and redirect navigations are refused whatever their target.
      {"https://example.com/", false, true, CardNavigation::Refuse},
      {"https://example.com/", false, false, CardNavigation::Refuse},
  };
  // All cases run with the template already loaded. Only a click on an http, https or mailto link
  // goes outside, and the scheme is compared without regard to case.
  for (const auto& c : cases) {
    const CardNavigationRequest request{QUrl(QString::fromUtf8(c.url)), c.link_click, c.main_frame};
    EXPECT_EQ(decide_card_navigation(request, kTemplate, true), c.expected) << c.url;
  }
}

TEST(CardNavigation, BlockedLinkLineNamesTheScheme) {
  // QUrl stores the scheme in lower case, so the line shows javascript. A relative address has
  // none and prints <nil>.
  EXPECT_EQ(blocked_link_line(QUrl("JavaScript:void(0)")),
            "[CardWebView] blocked link with disallowed scheme: javascript");
  EXPECT_EQ(blocked_link_line(QUrl("relative/page")), "[CardWebView] blocked link with disallowed scheme: <nil>");
}

}  // namespace
}  // namespace travik::card_view
