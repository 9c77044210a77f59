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
      tabOut: { postMessage: (body) => send("tabOut", body) },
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

// Tab and Shift+Tab leave the page: the host moves the keyboard on to the
// next or previous field of the card ("next" or "previous").
export function tabOut(direction) {
  post("tabOut", direction);
}

export function reportHeight() {
  post("heightChanged", Math.ceil(document.documentElement.scrollHeight));
}
