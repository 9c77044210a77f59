// One field editor page in a web view: the rich-text page ("rich") or the
// source page ("code", for HTML or CSS). The text comes in through `text`
// and every edit goes out through `edited(text)`. The view shows only its
// bundled page: other navigations and new windows are refused, and the
// page's messages count only while it shows that page. Tab and Shift+Tab
// in the page do not move inside it: they come out as `tabbedOut`, for the
// owner to hand the keyboard on (`focusEditor()` takes it); Escape that the
// page's editor does not take comes out as `escapePressed`.
import QtQuick
import QtWebEngine
import QtWebChannel
import Travik.UI
import Travik.CardView
import Travik.Features.CardEditor

Item {
    id: root

    property string kind: "rich"
    property string language: "html"
    property string text: ""
    property string placeholder: ""
    property real minimumHeight: 100
    // The sheet's card profile and media folder: with them the field shows
    // the card's pictures. Read once, before the page loads.
    property WebEngineProfile profile: null
    property string mediaDir: ""
    // The page shows `text`, and keys typed now land in it (before that,
    // the page's first content would replace them).
    readonly property bool ready: loaded && contentShown
    property bool loaded: false
    property bool contentShown: false
    signal edited(string text)
    signal mediaRequested(string tempId, string dataUrl, string extension)
    // The page has loaded and shows `text`.
    signal contentApplied()
    // Tab (or, `backward`, Shift+Tab) in the page.
    signal tabbedOut(bool backward)
    signal escapePressed()
    // Asked for the keyboard before the page had loaded.
    property bool focusPending: false

    implicitHeight: Math.max(minimumHeight, bridge.contentHeight)

    // Asks the page for its HTML as stored; `done` gets a string, or null
    // when the page did not answer with one (never an empty field).
    function readStorageHtml(done) {
        web.runJavaScript("typeof getStorageHTML === 'function' ? getStorageHTML() : null", function(result) {
            done(typeof result === "string" ? result : null)
        })
    }
    function imageStored(tempId, src) {
        web.runJavaScript("updateImageSrc(" + JSON.stringify(tempId) + "," + JSON.stringify(src) + ")")
    }
    function imageRefused(tempId) { web.runJavaScript("refuseImage(" + JSON.stringify(tempId) + ")") }
    function run(command) { web.runJavaScript(command + "()") }
    // Takes the keyboard: the view, and the editor inside its page.
    function focusEditor() {
        web.forceActiveFocus()
        if (loaded) web.runJavaScript("typeof focusEditor === 'function' && focusEditor()")
        else focusPending = true
    }
    // Colours the selection (rich page only), in sRGB whatever the colour's model.
    function setTextColor(color) {
        const call = bridge.textColorCall(color)
        if (loaded && call !== "") web.runJavaScript(call)
    }

    function push() {
        if (!loaded || !bridge.needsPush(text)) return
        const call = kind === "code"
                ? "setContent(" + JSON.stringify(text) + "," + bridge.pageVersion + ")"
                : "setContent(" + JSON.stringify(text) + ")"
        bridge.pushed(text)
        web.runJavaScript(call)
    }
    onTextChanged: push()
    // Another page is coming: nothing is sent until it has loaded.
    onKindChanged: {
        loaded = false
        contentShown = false
    }

    FieldEditorBridge {
        id: bridge
        WebChannel.id: "host"
        kind: root.kind
        currentUrl: web ? web.url : ""  // the view goes first when the editor is torn down
        onTextEdited: function(text) { if (text !== root.text) root.edited(text) }
        onMediaRequested: function(tempId, dataUrl, extension) { root.mediaRequested(tempId, dataUrl, extension) }
        onTabbedOut: function(backward) { root.tabbedOut(backward) }
        onEscapePressed: root.escapePressed()
    }
    WebChannel {
        id: channel
        registeredObjects: [bridge]
    }

    TravikFieldBackground { anchors.fill: parent }

    WebEngineView {
        id: web
        objectName: "fieldWebView"
        anchors.fill: parent
        anchors.margins: TravikSpacing.xxs
        backgroundColor: "transparent"
        webChannel: channel
        // Nothing loads before the profile is in place.
        property bool profileChosen: false
        url: profileChosen ? bridge.pageUrl : ""
        onNavigationRequested: function(request) {
            if (!bridge.acceptsNavigation(request.url)) request.reject()
        }
        // Nothing opens outside the editor.
        onNewWindowRequested: function(request) {}
        // Reached by Tab: the caret goes into the page's editor, so typed
        // letters land in the field.
        onActiveFocusChanged: if (activeFocus && root.loaded) runJavaScript("typeof focusEditor === 'function' && focusEditor()")
        onLoadingChanged: function(request) {
            if (request.status === WebEngineView.LoadStartedStatus) {
                root.loaded = false
                root.contentShown = false
            }
            // A load of the page this view showed before the switch is over.
            if (request.status !== WebEngineView.LoadSucceededStatus || !bridge.acceptsNavigation(request.url)) return
            if (root.kind === "code") {
                runJavaScript("setLanguage(" + JSON.stringify(root.language) + ")")
                runJavaScript("setPlaceholder(" + JSON.stringify(root.placeholder) + ")")
            }
            root.loaded = true
            const initial = root.text
            const shown = root.kind
            bridge.pushed(initial)
            // The keyboard asked for while the page loaded goes into its
            // editor in the same call, so that once the content shows, keys
            // land in the field.
            const focus = root.focusPending
            root.focusPending = false
            if (focus) forceActiveFocus()
            const content = shown === "code" ? "setContent(" + JSON.stringify(initial) + ",0)"
                                             : "setContent(" + JSON.stringify(initial) + ")"
            // Reported only if the view still shows this page when it answers.
            runJavaScript(focus ? content + ";typeof focusEditor === 'function' && focusEditor()" : content,
                          function() {
                              if (!root.loaded || root.kind !== shown) return
                              root.contentShown = true
                              root.contentApplied()
                          })
        }
    }
    Component.onCompleted: {
        if (root.profile) {
            bridge.prepareProfile(root.profile, root.mediaDir)
            web.profile = root.profile
        }
        web.profileChosen = true
    }
    // Script answers still owed when this editor is torn down are dropped
    // (a storage read then never calls back).
    WebViewTeardown { view: web }
}
