// One card renderer: a web view on the card page, loaded once and reused
// from card to card (a new value is pushed into the loaded page through its
// script functions; an unchanged value costs nothing). Card HTML comes from
// imported and shared decks and drafted cards, so the view is a sandbox:
// the page's CSP and sanitiser keep card scripts out, every navigation after
// the page load is refused except a clicked web or mail link, which opens
// outside, and no window is ever opened.
import QtQuick
import QtWebEngine
import QtWebChannel
import Travik.CardView

Item {
    id: renderer

    // The shared off-the-record profile of the screen's card views.
    required property WebEngineProfile profile
    // The folder the media scheme serves card pictures and sounds from.
    required property string mediaDir
    // { html, isFront, css (absent: none), occlusion }.
    property var content: ({})
    // Height the content reports (starts at 120 until the page reports).
    readonly property real contentHeight: bridge.contentHeight > 0 ? bridge.contentHeight : 120
    readonly property alias pushCount: bridge.pushCount
    readonly property alias renderCount: bridge.renderCount
    // The page has painted the newest content (false while a new one is on
    // its way).
    readonly property alias contentPainted: bridge.contentPainted
    readonly property alias refusedNavigations: bridge.refusedNavigations
    readonly property alias url: web.url
    // Runs script in the page (for tests).
    function runJavaScript(script, callback) { web.runJavaScript(script, callback) }
    signal firstRendered()
    // A link the user clicked is being opened outside.
    signal linkOpened(url link)

    implicitHeight: contentHeight

    onContentChanged: bridge.show(content)

    CardWebBridge {
        id: bridge
        onRunScript: (script, signalsRender) => {
            web.runJavaScript(script, function (result) { bridge.scriptFinished(result, signalsRender) })
        }
        onFirstRendered: renderer.firstRendered()
        onLinkOpened: (link) => renderer.linkOpened(link)
    }

    WebChannel {
        id: channel
        Component.onCompleted: channel.registerObject("cardHost", bridge.host)
    }

    WebEngineView {
        id: web
        objectName: "cardWebView"
        anchors.fill: parent
        profile: renderer.profile
        webChannel: channel
        backgroundColor: "transparent"
        activeFocusOnPress: false
        settings.javascriptCanOpenWindows: false
        settings.javascriptCanAccessClipboard: false
        settings.javascriptCanPaste: false
        settings.localContentCanAccessFileUrls: false
        settings.localContentCanAccessRemoteUrls: false
        settings.localStorageEnabled: false
        settings.pluginsEnabled: false
        settings.focusOnNavigationEnabled: false
        settings.showScrollBars: false
        settings.playbackRequiresUserGesture: true
        onNavigationRequested: (request) => bridge.decideNavigation(request)
        onNewWindowRequested: (request) => {}  // never opened
        onLoadingChanged: (info) => {
            if (info.status === WebEngineView.LoadSucceededStatus) bridge.pageLoaded(true)
            else if (info.status === WebEngineView.LoadFailedStatus) bridge.pageLoaded(false)
        }
        Component.onCompleted: {
            bridge.prepareProfile(renderer.profile, renderer.mediaDir)
            web.url = bridge.templateUrl
        }
    }
    // Script answers still owed when this view is torn down are dropped.
    WebViewTeardown { view: web }
}
