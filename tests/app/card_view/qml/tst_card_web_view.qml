// The QML card view keeps the card page whatever the card does: scripts a
// card smuggled past the sanitiser can neither navigate the view nor open a
// window, and a new card is pushed into the loaded page rather than loaded.
import QtQuick
import QtTest
import QtWebEngine
import Travik.CardView

TestCase {
    id: test
    name: "CardWebView"
    when: windowShown
    visible: true
    width: 800
    height: 600

    WebEngineProfile { id: cardProfile; offTheRecord: true }

    Component {
        id: viewComponent
        CardWebView { width: 700; height: 400; profile: cardProfile; mediaDir: "" }
    }

    SignalSpy { id: opened; signalName: "linkOpened" }

    function test_theCardPageStaysWhateverTheCardTries() {
        const view = createTemporaryObject(viewComponent, test)
        opened.target = view
        opened.clear()
        view.content = { html: "<p>first</p><img src=x onerror=\"location.href='file:///etc/passwd'\">"
                               + "<meta http-equiv=\"refresh\" content=\"0;url=https://example.com/\">",
                         isFront: true }
        tryVerify(() => view.renderCount === 1, 30000, "the first card renders")
        const page = view.url.toString()
        compare(page, "travik-card://card/card-template.html")

        // Script that got in anyway tries to leave the page and open windows.
        view.runJavaScript("location.href = 'https://example.com/'; window.open('https://example.com/'); 'done'")
        tryVerify(() => view.refusedNavigations >= 1, 10000)
        // The engine stops a page of ours from loading a file before asking.
        view.runJavaScript("location.href = 'file:///etc/passwd'")
        compare(opened.count, 0)  // a script's navigation to the web opens nothing outside

        // The page still shows the next card, pushed without a reload.
        let text = ""
        view.content = { html: "<p>second</p>", isFront: true }
        tryVerify(() => view.renderCount === 2, 10000)
        view.runJavaScript("document.getElementById('card').textContent", (result) => { text = result })
        tryVerify(() => text === "second", 10000)
        compare(view.pushCount, 2)
        compare(view.url.toString(), page)

        // An unchanged value costs nothing.
        view.content = { html: "<p>second</p>", isFront: true }
        compare(view.pushCount, 2)
    }

    // What the view shows may wait on the page's word that the newest
    // content is painted: false from the moment a new value arrives, true
    // once the page has drawn it, and an unchanged value keeps it.
    function test_thePageSaysWhenTheNewestContentIsPainted() {
        const view = createTemporaryObject(viewComponent, test)
        verify(!view.contentPainted)
        view.content = { html: "<p>first</p>", isFront: true }
        tryVerify(() => view.contentPainted, 30000, "the first card is painted")
        for (const html of ["<p>second</p>", "<p>third</p>"]) {
            view.content = { html: html, isFront: true }
            verify(!view.contentPainted, html + " is not painted as it arrives")
            tryVerify(() => view.contentPainted, 10000, html + " is painted")
            let text = ""
            view.runJavaScript("document.getElementById('card').innerHTML", (result) => { text = result })
            tryVerify(() => text === html, 10000)
        }
        view.content = { html: "<p>third</p>", isFront: true }
        verify(view.contentPainted)
    }

    function test_aScriptsClickOnALinkOpensNothingOutside() {
        const view = createTemporaryObject(viewComponent, test)
        opened.target = view
        opened.clear()
        view.content = { html: "<a href=\"https://127.0.0.1:9/page\">web</a>", isFront: true }
        tryVerify(() => view.renderCount === 1, 30000)
        view.runJavaScript("document.querySelector('a').click()")
        tryVerify(() => view.refusedNavigations >= 1, 10000)
        view.content = { html: "<p>after</p>", isFront: true }
        tryVerify(() => view.renderCount === 2, 10000)
        compare(opened.count, 0)
        compare(view.url.toString(), "travik-card://card/card-template.html")
    }

    // An imported side with a picture line and a sound after its text, as
    // the importer stores it: the picture and the player, no Markdown text.
    function test_anImportedPictureAndSoundBothShow() {
        const view = createTemporaryObject(viewComponent, test)
        view.content = { html: "Dog\n![image](/media/dog.jpg)\n<audio controls src=\"/media/bark.wav\"></audio>",
                         isFront: false }
        tryVerify(() => view.renderCount === 1, 30000)
        let shown = null
        view.runJavaScript("(() => { const card = document.getElementById('card'), img = card.querySelector('img'),"
                           + " audio = card.querySelector('audio');"
                           + " return [card.textContent.trim(), img ? img.getAttribute('src') : '',"
                           + " audio ? audio.getAttribute('src') : '', audio ? audio.controls : false] })()",
                           (result) => { shown = result })
        tryVerify(() => shown !== null, 10000)
        compare(shown, ["Dog", "travik-media:///dog.jpg", "travik-media:///bark.wav", true])
    }
}
