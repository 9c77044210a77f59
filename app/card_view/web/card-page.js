// The card page's script. The host calls setCardCSS(css),
// renderContent(html, isFront), renderOcclusion(json) and
// reportPaint(generation), always with JSON-encoded arguments; the page
// reports its content height, and each content it has painted, to the host
// object "cardHost" over the web channel. Card HTML comes from imported and
// shared decks and drafted cards: it is sanitised before it reaches the DOM,
// and the page's Content-Security-Policy refuses scripts, frames and network
// access besides.
'use strict';

(function () {
  var host = null;
  var lastHeight = -1;
  // The newest content's generation to report once the channel is open.
  var unreportedPaint = null;

  // Only these URLs survive sanitising: web and mail links, the media
  // scheme, in-page anchors and inline raster pictures.
  var SAFE_URL = /^(?:https?:|mailto:|travik-media:|#|data:image\/(?:png|gif|jpe?g|webp);)/i;

  var PURIFY_OPTIONS = {
    ALLOWED_URI_REGEXP: SAFE_URL,
    FORBID_TAGS: ['script', 'iframe', 'frame', 'frameset', 'object', 'embed', 'form',
                  'input', 'button', 'textarea', 'select', 'meta', 'base', 'link',
                  'portal', 'template'],
    // Without a target every link click stays a navigation of this page,
    // where the host's link policy decides it.
    FORBID_ATTR: ['target', 'formaction', 'action', 'ping', 'srcset', 'http-equiv'],
    ALLOW_DATA_ATTR: false,
    RETURN_DOM_FRAGMENT: true
  };

  // {{answer}} (the stored form), {{c1::answer}} or {{c1::answer::hint}}: a
  // blank (or the hint) on the question, the answer marked on the answer side.
  var CLOZE = /\{\{(?:c\d+::)?([\s\S]*?)(?:::([^}]*))?\}\}/g;

  function displayCloze(html, isFront) {
    return html.replace(CLOZE, function (match, answer, hint) {
      if (isFront) {
        return '<span class="cloze cloze-blank">[' + (hint ? hint : '\u2026') + ']</span>';
      }
      return '<span class="cloze cloze-answer">' + answer + '</span>';
    });
  }

  // Imported and shared cards are Markdown (picture lines, bold field names,
  // rules, line feeds as breaks) that keeps a few inline tags of the fields
  // it came from, and their sounds as audio players. Any other tag means the
  // card was written as HTML, which stays HTML.
  var TAG = /<\/?([a-z][a-z0-9]*)\b[^>]*>/gi;
  var MARKDOWN_INLINE_TAG = /^(?:span|b|i|u|strong|em|sub|sup|mark|a|audio)$/i;

  function isMarkdown(text) {
    var match;
    TAG.lastIndex = 0;
    while ((match = TAG.exec(text)) !== null) {
      if (!MARKDOWN_INLINE_TAG.test(match[1])) return false;
    }
    return true;
  }

  function toSafeFragment(html) {
    return window.DOMPurify.sanitize(html, PURIFY_OPTIONS);
  }

  function mediaUrl(reference) {
    var text = String(reference || '');
    if (text.indexOf('/media/') === 0) return 'travik-media:///' + text.slice('/media/'.length);
    if (/^travik-media:\/\/\//.test(text) || /^data:image\/(?:png|gif|jpe?g|webp);/i.test(text)) {
      return text;
    }
    return '';
  }

  function replaceCard(node) {
    var card = document.getElementById('card');
    card.replaceChildren(node);
    reportHeight();
  }

  function reportHeight() {
    var height = Math.ceil(document.getElementById('card').getBoundingClientRect().height);
    if (height === lastHeight || !host) return;
    lastHeight = height;
    host.heightChanged(height);
  }

  window.setCardCSS = function (css) {
    document.getElementById('card-css').textContent = String(css);
  };

  window.renderContent = function (html, isFront) {
    var text = displayCloze(String(html), Boolean(isFront));
    if (isMarkdown(text)) {
      text = window.marked.parse(text, { async: false, gfm: true, breaks: true });
    }
    replaceCard(toSafeFragment(text));
  };

  // Says, once the content pushed before this call is on screen, that it
  // is: the second animation frame after it starts only once the first,
  // which draws the content, has been presented.
  window.reportPaint = function (generation) {
    var reported = Number(generation);
    requestAnimationFrame(function () {
      requestAnimationFrame(function () {
        if (host) host.painted(reported);
        else unreportedPaint = reported;
      });
    });
  };

  function number(value) {
    var n = Number(value);
    return isFinite(n) ? n : 0;
  }

  function percent(part, whole) {
    return whole > 0 ? (part / whole * 100) + '%' : '0';
  }

  function textBlock(text) {
    var block = document.createElement('div');
    block.className = 'occlusion-text';
    block.textContent = String(text);
    return block;
  }

  // The occlusion card: the picture with its regions masked; the active
  // region is revealed on the answer side. Every member is read as data.
  window.renderOcclusion = function (json) {
    var card = JSON.parse(String(json));
    if (!card || typeof card !== 'object') throw new Error('occlusion content is not an object');
    var fragment = document.createDocumentFragment();
    if (card.header) fragment.appendChild(textBlock(card.header));
    var frame = document.createElement('div');
    frame.className = 'occlusion';
    var image = document.createElement('img');
    var source = mediaUrl(card.imageSrc);
    if (source) image.src = source;
    image.alt = '';
    image.addEventListener('load', reportHeight);
    frame.appendChild(image);
    var width = number(card.imageWidth);
    var height = number(card.imageHeight);
    var regions = Array.isArray(card.regions) ? card.regions : [];
    regions.forEach(function (region, index) {
      if (!region || typeof region !== 'object') return;
      var active = card.activeRegion === index || card.activeRegion === region.id;
      var mask = document.createElement('div');
      mask.className = 'occlusion-region' + (active ? '' : ' other') +
                       (active && card.showAnswer ? ' revealed' : '');
      mask.style.left = percent(number(region.x), width);
      mask.style.top = percent(number(region.y), height);
      mask.style.width = percent(number(region.width), width);
      mask.style.height = percent(number(region.height), height);
      if (region.label) mask.title = String(region.label);
      frame.appendChild(mask);
    });
    fragment.appendChild(frame);
    if (card.footer) fragment.appendChild(textBlock(card.footer));
    replaceCard(fragment);
  };

  function connectHost() {
    if (typeof QWebChannel === 'undefined' || typeof qt === 'undefined' || !qt.webChannelTransport) {
      return;
    }
    new QWebChannel(qt.webChannelTransport, function (channel) {
      host = channel.objects.cardHost || null;
      lastHeight = -1;
      reportHeight();
      if (host && unreportedPaint !== null) host.painted(unreportedPaint);
      unreportedPaint = null;
    });
  }

  // A link the user clicked (never one a script clicked) is reported to the
  // host, which opens a web or mail link outside only when the page's
  // navigation to it and this report agree.
  function reportLinkClick(event) {
    if (!event.isTrusted || !host || !event.target || !event.target.closest) return;
    var link = event.target.closest('a[href]');
    if (link) host.linkTapped(String(link.href));
  }

  document.addEventListener('DOMContentLoaded', function () {
    connectHost();
    document.addEventListener('click', reportLinkClick, true);
    new ResizeObserver(reportHeight).observe(document.getElementById('card'));
    // Pictures and fonts change the height after the content was placed.
    document.addEventListener('load', reportHeight, true);
  });
})();
