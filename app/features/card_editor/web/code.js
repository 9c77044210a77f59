// The source field page: CodeMirror over one field's HTML (or the card's
// CSS). Every edit is posted as "contentChanged" with { text, version };
// the version counts the user's edits, so the host can tell a reply to an
// older text from the page's newest one. setContent(text, version) from the
// host is ignored when the page has edits newer than `version`.
import { EditorView, basicSetup } from "codemirror";
import { EditorState, Compartment } from "@codemirror/state";
import { placeholder } from "@codemirror/view";
import { html } from "@codemirror/lang-html";
import { css } from "@codemirror/lang-css";
import { oneDark } from "@codemirror/theme-one-dark";
import { connectHost, post, reportHeight } from "./host-bridge.js";

let version = 0;
let applying = false;
const language = new Compartment();
const hint = new Compartment();

const view = new EditorView({
  parent: document.getElementById("editor"),
  state: EditorState.create({
    doc: "",
    extensions: [
      basicSetup,
      oneDark,
      EditorView.lineWrapping,
      language.of(html()),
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

window.setLanguage = (name) => view.dispatch({ effects: language.reconfigure(name === "css" ? css() : html()) });
window.setPlaceholder = (text) => view.dispatch({ effects: hint.reconfigure(placeholder(text)) });
window.getContent = () => view.state.doc.toString();
window.setContent = (text, basedOn) => {
  if (typeof basedOn === "number" && basedOn < version) return false;
  if (view.state.doc.toString() === text) return true;
  applying = true;
  view.dispatch({ changes: { from: 0, to: view.state.doc.length, insert: text } });
  applying = false;
  return true;
};

connectHost(() => reportHeight());
