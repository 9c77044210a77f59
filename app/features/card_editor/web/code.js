// The source field page: CodeMirror over one field's HTML (or the card's
// CSS). Every edit is posted as "contentChanged" with { text, version };
// the version counts the user's edits, so the host can tell a reply to an
// older text from the page's newest one. setContent(text, version) from the
// host is ignored when the page has edits newer than `version`.
// focusEditor() takes the keyboard; Tab, Shift+Tab and Escape are posted as
// "keyOut" for the host.
//
// What the user types is kept as typed: the editor never adds closing tags,
// brackets or quotes of its own (CodeMirror's basic setup does, and a user
// who types the closers too ends up with them twice).
import { EditorView, keymap, lineNumbers, highlightActiveLineGutter, highlightSpecialChars, drawSelection,
  dropCursor, rectangularSelection, crosshairCursor, highlightActiveLine, placeholder } from "@codemirror/view";
import { EditorState, Compartment } from "@codemirror/state";
import { foldGutter, indentOnInput, syntaxHighlighting, defaultHighlightStyle, bracketMatching,
  foldKeymap } from "@codemirror/language";
import { history, defaultKeymap, historyKeymap } from "@codemirror/commands";
import { highlightSelectionMatches, searchKeymap } from "@codemirror/search";
import { autocompletion, completionKeymap } from "@codemirror/autocomplete";
import { html } from "@codemirror/lang-html";
import { css } from "@codemirror/lang-css";
import { oneDark } from "@codemirror/theme-one-dark";
import { connectHost, focusEditorWithPage, keyOut, passEscapeOut, post, reportHeight } from "./host-bridge.js";

let version = 0;
let applying = false;
const language = new Compartment();
const hint = new Compartment();

const setup = [
  lineNumbers(),
  highlightActiveLineGutter(),
  highlightSpecialChars(),
  history(),
  foldGutter(),
  drawSelection(),
  dropCursor(),
  EditorState.allowMultipleSelections.of(true),
  indentOnInput(),
  syntaxHighlighting(defaultHighlightStyle, { fallback: true }),
  bracketMatching(),
  autocompletion(),
  rectangularSelection(),
  crosshairCursor(),
  highlightActiveLine(),
  highlightSelectionMatches(),
  keymap.of([...defaultKeymap, ...searchKeymap, ...historyKeymap, ...foldKeymap, ...completionKeymap]),
  keymap.of([
    { key: "Tab", run: () => { keyOut("next"); return true; } },
    { key: "Shift-Tab", run: () => { keyOut("previous"); return true; } },
  ]),
];
const htmlLanguage = () => html({ autoCloseTags: false });

const view = new EditorView({
  parent: document.getElementById("editor"),
  state: EditorState.create({
    doc: "",
    extensions: [
      setup,
      oneDark,
      EditorView.lineWrapping,
      language.of(htmlLanguage()),
      hint.of([]),
      EditorView.updateListener.of((update) => {
        if (update.docChanged && !applying) {
          version += 1;
          post("contentChanged", { text: update.state.doc.toString(), version });
        }
        if (update.heightChanged || update.docChanged) reportHeight();
      }),
    ],
  }),
});

window.setLanguage = (name) => view.dispatch({ effects: language.reconfigure(name === "css" ? css() : htmlLanguage()) });
window.setPlaceholder = (text) => view.dispatch({ effects: hint.reconfigure(placeholder(text)) });
window.getContent = () => view.state.doc.toString();
window.focusEditor = () => view.focus();
window.setContent = (text, basedOn) => {
  if (typeof basedOn === "number" && basedOn < version) return false;
  if (view.state.doc.toString() === text) return true;
  applying = true;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
  applying = false;
  return true;
};

passEscapeOut();
focusEditorWithPage(window.focusEditor);
connectHost(() => reportHeight());
