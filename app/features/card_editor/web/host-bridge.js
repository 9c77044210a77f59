// The page's line to the editor host: a QWebChannel object "host" whose
// methods take one message body each. Messages sent before the channel is
// up wait for it. Exposed in the form the pages were written against:
// window.webkit.messageHandlers.<name>.postMessage(body).
const queued = [];
let host = null;

function send(name, body) {
  if (host) host[name](body);
  else queued.push([name, body]);
}

export function connectHost(onReady) {
  window.webkit = {
    messageHandlers: {
      contentChanged: { postMessage: (body) => send("contentChanged", body) },
      heightChanged: { postMessage: (body) => send("heightChanged", body) },
      mediaInsert: { postMessage: (body) => send("mediaInsert", body) },
      keyOut: { postMessage: (body) => send("keyOut", body) },
    },
  };
  // qwebchannel.js (from Qt's resources) defines QWebChannel.
  new window.QWebChannel(window.qt.webChannelTransport, (channel) => {
    host = channel.objects.host;
    for (const [name, body] of queued.splice(0)) host[name](body);
    if (onReady) onReady();
  });
}

export function post(name, body) {
  window.webkit.messageHandlers[name].postMessage(body);
}

// Keys that leave the page for the host: Tab and Shift+Tab ("next",
// "previous": the host moves the keyboard on to another field of the card)
// and Escape ("escape": the host closes the editor).
export function keyOut(key) {
  post("keyOut", key);
}

// Escape that the editor itself did not take (a completion list closing,
// for one) goes to the host.
export function passEscapeOut() {
  document.addEventListener("keydown", (event) => {
    if (event.key === "Escape" && !event.defaultPrevented) keyOut("escape");
  });
}

// The page is one field: when the host gives the page the keyboard and
// nothing in it holds the caret yet, the editor takes it there and then.
// Keys typed right after Tab reach the page before the host's own
// focusEditor() call does, and would otherwise land on the page's body and
// be lost.
export function focusEditorWithPage(focusEditor) {
  window.addEventListener("focus", () => {
    if (!document.activeElement || document.activeElement === document.body) focusEditor();
  });
}

export function reportHeight() {
  post("heightChanged", Math.ceil(document.documentElement.scrollHeight));
}
