// What shaped an explanation, folded under "Context used": how many related
// cards the model was given and the tutor mode the core chose.
import QtQuick
import QtQuick.Controls.Basic
import Travik.UI

Column {
    id: panel
    // ExplainViewModel.contextInfo: { siblingCount, tutorMode, isKnowledgeGraph, summary }.
    property var info: ({})
    property bool expanded: false
    signal toggled()

    objectName: "explainContextPanel"
    spacing: TravikSpacing.xs
    Accessible.role: Accessible.Button
    Accessible.name: qsTr("Context used")
    Accessible.description: expanded ? qsTr("Collapses the context detail")
                                     : qsTr("Expands to show what context shaped this explanation")

    // The whole row toggles, also its empty right-hand part.
    KeyboardButton {
        objectName: "explainContextLabel"
        width: panel.width
        implicitHeight: 28
        onClicked: panel.toggled()
        contentItem: Row {
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "info.circle"
                size: 12
                color: TravikColor.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Context used")
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: panel.expanded ? "▾" : "▸"
                textFormat: Text.PlainText
                font: TravikFont.footnote
                color: TravikColor.textSecondary
            }
        }
    }
    Text {
        objectName: "explainContextSummary"
        visible: panel.expanded
        width: panel.width
        topPadding: TravikSpacing.xs
        text: panel.info.summary || ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
    Text {
        objectName: "explainContextMode"
        visible: panel.expanded && (panel.info.tutorMode || "") !== ""
        width: panel.width
        text: qsTr("Tutor mode: ") + (panel.info.tutorMode || "")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
}
