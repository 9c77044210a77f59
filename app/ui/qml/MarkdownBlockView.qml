import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Travik.UI

// One display block of Markdown a model wrote (a tutor answer, an
// explanation), as the blocks of app/ui/markdown/markdown_blocks.h.
// Texts are escaped runs of our own inline tags, shown as StyledText; a link
// opens outside only when it is a web address, and nothing is ever loaded
// from the text. `trailing` (escaped StyledText, e.g. a streaming caret)
// follows the text of a paragraph or heading.
Item {
    id: root
    property var block: ({})
    property string trailing: ""

    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function openLink(link) {
        if (/^https?:\/\/./i.test(link)) Qt.openUrlExternally(link)
    }

    Loader {
        id: loader
        width: root.width
        sourceComponent: {
            switch (root.block.kind) {
            case "heading": return heading
            case "list": return list
            case "table": return table
            case "blockQuote": return quote
            case "codeBlock": return code
            case "divider": return divider
            default: return paragraph
            }
        }
    }

    Component {
        id: heading
        Text {
            width: root.width
            text: root.block.text + root.trailing
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font: root.block.level <= 2 ? TravikFont.title3Rounded : TravikFont.bodyRoundedBold
            color: TravikColor.textPrimary
            linkColor: TravikColor.accent
            onLinkActivated: link => root.openLink(link)
        }
    }
    Component {
        id: paragraph
        Text {
            objectName: "markdownParagraph"
            width: root.width
            text: root.block.text + root.trailing
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            font: TravikFont.body
            lineHeight: 1.3
            color: TravikColor.textPrimary
            linkColor: TravikColor.accent
            onLinkActivated: link => root.openLink(link)
        }
    }
    Component {
        id: list
        Column {
            width: root.width
            spacing: 6
            Repeater {
                model: root.block.items
                delegate: Row {
                    required property var modelData
                    required property int index
                    spacing: TravikSpacing.xs
                    Text {
                        width: root.block.ordered ? 22 : 12
                        text: root.block.ordered ? (index + 1) + "." : "\u2022"
                        textFormat: Text.PlainText
                        font: TravikFont.body
                        color: TravikColor.textSecondary
                    }
                    Text {
                        width: root.width - (root.block.ordered ? 26 : 16)
                        text: modelData
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        font: TravikFont.body
                        lineHeight: 1.3
                        color: TravikColor.textPrimary
                        linkColor: TravikColor.accent
                        onLinkActivated: link => root.openLink(link)
                    }
                }
            }
        }
    }
    // A table fits the width when its columns can wrap to a readable
    // width; a wider one scrolls sideways under a scroll bar that stays
    // visible, so no column is ever cut off.
    Component {
        id: table
        Flickable {
            id: tableView
            objectName: "markdownTable"
            readonly property var header: root.block.header || []
            readonly property var rows: root.block.rows || []
            readonly property int columnCount: Math.max(1, header.length, rows.length > 0 ? rows[0].length : 0)
            readonly property int gap: TravikSpacing.lg
            // The narrowest a column gets before the table scrolls instead.
            readonly property real minimumColumnWidth: 96
            // Whole pixels: the layout rounds each column, and fractions would
            // add up past the width.
            readonly property real columnWidth: Math.max(minimumColumnWidth,
                                                         Math.floor((width - gap * (columnCount - 1)) / columnCount))
            readonly property bool scrolls: contentWidth > width + 0.5
            readonly property int bodyStart: header.length > 0 ? 2 : 0
            // Every cell at its own row and column, so a short row never
            // moves a value under another header.
            readonly property var cells: {
                const out = []
                for (let c = 0; c < header.length; ++c) out.push({ row: 0, column: c, text: header[c], head: true })
                for (let r = 0; r < rows.length; ++r)
                    for (let c = 0; c < rows[r].length; ++c)
                        out.push({ row: bodyStart + r, column: c, text: rows[r][c], head: false })
                return out
            }
            width: root.width
            implicitHeight: grid.implicitHeight + (scrolls ? tableBar.height + TravikSpacing.xs : 0)
            height: implicitHeight
            contentWidth: grid.width
            contentHeight: grid.implicitHeight
            clip: true
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: scrolls
            // The design system's bar, as the sheets have: the window's
            // palette draws a handle as dark as a chat bubble.
            ScrollBar.horizontal: TravikScrollBar {
                id: tableBar
                objectName: "markdownTableScrollBar"
                policy: tableView.scrolls ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }

            GridLayout {
                id: grid
                width: tableView.columnCount * tableView.columnWidth + tableView.gap * (tableView.columnCount - 1)
                columns: tableView.columnCount
                columnSpacing: tableView.gap
                rowSpacing: TravikSpacing.xs
                Repeater {
                    model: tableView.cells
                    delegate: Text {
                        required property var modelData
                        objectName: "markdownTableCell"
                        Layout.row: modelData.row
                        Layout.column: modelData.column
                        Layout.alignment: Qt.AlignLeft | Qt.AlignTop
                        Layout.preferredWidth: tableView.columnWidth
                        Layout.maximumWidth: tableView.columnWidth
                        text: modelData.text
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        font.family: TravikFont.body.family
                        font.pixelSize: TravikFont.body.pixelSize
                        font.bold: modelData.head
                        color: modelData.head ? TravikColor.textPrimary : TravikColor.textSecondary
                        linkColor: TravikColor.accent
                        onLinkActivated: link => root.openLink(link)
                    }
                }
                Rectangle {
                    visible: tableView.header.length > 0
                    Layout.row: 1
                    Layout.column: 0
                    Layout.columnSpan: Math.max(1, tableView.header.length)
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: TravikColor.surfaceFillStrong
                }
            }
        }
    }
    Component {
        id: quote
        Row {
            width: root.width
            spacing: TravikSpacing.sm
            Rectangle {
                width: 3
                height: quoteText.implicitHeight
                color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.3)
            }
            Text {
                id: quoteText
                width: root.width - 11
                text: root.block.text
                textFormat: Text.StyledText
                wrapMode: Text.Wrap
                font.family: TravikFont.body.family
                font.pixelSize: TravikFont.body.pixelSize
                font.italic: true
                lineHeight: 1.3
                color: TravikColor.textSecondary
                linkColor: TravikColor.accent
                onLinkActivated: link => root.openLink(link)
            }
        }
    }
    Component {
        id: code
        Rectangle {
            objectName: "markdownCode"
            width: root.width
            implicitHeight: codeText.implicitHeight + 16
            radius: TravikRadius.sm
            color: Qt.rgba(0, 0, 0, 0.3)
            Text {
                id: codeText
                x: 8
                y: 8
                width: parent.width - 16
                text: root.block.code
                textFormat: Text.PlainText
                wrapMode: Text.WrapAnywhere
                font.family: TravikFont.monoFamily
                font.pixelSize: 13
                color: TravikColor.textPrimary
            }
        }
    }
    Component {
        id: divider
        Rectangle {
            width: root.width
            implicitHeight: 1
            color: TravikColor.surfaceFillStrong
        }
    }
}
