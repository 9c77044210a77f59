// A sound or video of the card's media folder, as the editor holds it: an
// inline player between the words of a field. Imported and shared cards
// keep their sounds as <audio controls src="/media/NAME"></audio>; without
// a node of its own the editor's schema would drop the element on the
// first edit. Only the player and its media file are kept: a source
// outside the media folder, or any other attribute, is not.
import { Node } from "@tiptap/core";

const STORED_PREFIX = "/media/";
const SHOWN_PREFIX = "travik-media:///";

// "/media/NAME" for a source in the media folder (in its stored or its
// shown spelling), null for anything else: another scheme or host, a ".."
// segment (also percent-encoded), a backslash, white space or a control
// character.
export function mediaFolderSource(src) {
  const text = String(src ?? "");
  let name;
  if (text.startsWith(STORED_PREFIX)) name = text.slice(STORED_PREFIX.length);
  else if (text.startsWith(SHOWN_PREFIX)) name = text.slice(SHOWN_PREFIX.length);
  else return null;
  if (name === "" || /[\s\\\u0000-\u001f\u007f]/.test(name)) return null;
  let decoded;
  try {
    decoded = decodeURIComponent(name);
  } catch {
    return null;
  }
  if (/[\\\u0000-\u001f\u007f]/.test(decoded) || decoded.split("/").includes("..")) return null;
  return STORED_PREFIX + name;
}

// The editor renders the player with its shown source (so it plays in the
// page); this turns that rendering back into the stored element.
const SHOWN_PLAYER = /<(audio|video) controls="" src="travik-media:\/\/\//g;
export const storedPlayers = (html) => html.replace(SHOWN_PLAYER, `<$1 controls src="${STORED_PREFIX}`);

const sourceOf = (element) => mediaFolderSource(element.getAttribute("src"));

export const MediaPlayer = Node.create({
  name: "mediaPlayer",
  group: "inline",
  inline: true,
  atom: true,
  draggable: true,

  addAttributes() {
    return {
      kind: { default: "audio", rendered: false, parseHTML: (element) => element.tagName.toLowerCase() },
      src: { default: null, rendered: false, parseHTML: sourceOf },
    };
  },

  parseHTML() {
    return ["audio", "video"].map((tag) => ({ tag, getAttrs: (element) => (sourceOf(element) ? null : false) }));
  },

  renderHTML({ node }) {
    const shown = SHOWN_PREFIX + node.attrs.src.slice(STORED_PREFIX.length);
    return [node.attrs.kind === "video" ? "video" : "audio", { controls: "", src: shown }];
  },
});
