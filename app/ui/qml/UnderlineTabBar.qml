import QtQuick
import QtQuick.Templates as T
import Travik.UI

// Horizontal tab bar with a gliding gradient underline under the selected tab.
// tabs: list of { title, systemImage, selectedSystemImage } (plus any id the
// screen needs); activeIndex is the selected position, -1 for none, and
// belongs to the screen: a click on another tab emits tabActivated(index)
// and the screen sets its own selection, to which activeIndex stays bound.
// Pressing the selected tab does nothing.
Item {
    id: root
    property var tabs: []
    property int activeIndex: 0
    property string accessibilityName: ""
    property string layoutTier: TravikLayout.layoutTier
    property bool accessibilityTextSize: TravikLayout.accessibilityTextSize
    readonly property bool compact: layoutTier === "compact"
    readonly property bool scrolling: compact && accessibilityTextSize
    readonly property bool reduceMotion: TravikAccessibility.reduceMotion
    signal tabActivated(int index)

    implicitHeight: row.implicitHeight
    implicitWidth: row.implicitWidth + 2 * sidePadding
    readonly property real sidePadding: compact ? 16 : 0
    Accessible.role: Accessible.PageTabList
    Accessible.name: accessibilityName

    Flickable {
        id: viewport
        anchors.fill: parent
        anchors.leftMargin: root.sidePadding
        anchors.rightMargin: root.sidePadding
        contentWidth: root.scrolling ? row.implicitWidth : width
        contentHeight: height
        interactive: root.scrolling
        flickableDirection: Flickable.HorizontalFlick
        clip: root.scrolling
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: row
            height: viewport.height
            Repeater {
                id: cells
                model: root.tabs
                delegate: ScaleButton {
                    id: cell
                    required property var modelData
                    required property int index
                    readonly property bool selected: index === root.activeIndex
                    width: root.scrolling ? implicitWidth : viewport.width / Math.max(1, cells.count)
                    height: row.height
                    leftPadding: TravikSpacing.lg
                    rightPadding: TravikSpacing.lg
                    topPadding: root.compact ? 4 : 8
                    bottomPadding: root.compact ? 4 : 8
                    text: modelData.title
                    objectName: "underlineTab_" + (modelData.id !== undefined ? modelData.id : index)
                    Accessible.role: Accessible.PageTab
                    Accessible.selected: selected
                    onClicked: {
                        if (selected) return
                        root.tabActivated(index)
                    }
                    contentItem: Column {
                        spacing: TravikSpacing.xs
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: root.compact ? 4 : 8
                            SymbolIcon {
                                name: cell.selected ? cell.modelData.selectedSystemImage : cell.modelData.systemImage
                                size: root.compact ? 11 : 14
                                bold: cell.selected
                                color: cell.selected ? TravikColor.textPrimary : TravikColor.textTertiary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                            Text {
                                text: cell.modelData.title
                                textFormat: Text.PlainText
                                font.family: TravikFont.family
                                font.pixelSize: root.compact ? 11 : TravikFont.footnote.pixelSize
                                font.weight: Font.Bold
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: Math.floor(font.pixelSize * (root.compact ? 0.6 : 0.85))
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                width: Math.min(implicitWidth, Math.max(20, cell.availableWidth - 24))
                                color: cell.selected ? TravikColor.textPrimary : TravikColor.textTertiary
                                anchors.verticalCenter: parent.verticalCenter
                            }
                        }
                        Item { width: 1; height: 3 }
                    }
                }
            }
        }

        // The single underline glides between cells.
        Rectangle {
            id: underline
            objectName: "underline"
            readonly property Item target: root.activeIndex >= 0 && root.activeIndex < cells.count
                                           ? cells.itemAt(root.activeIndex) : null
            visible: target !== null
            height: 3
            radius: 1.5
            y: row.height - (root.compact ? 4 : 8) - 3
            x: target ? target.x + target.leftPadding : 0
            width: target ? target.availableWidth : 0
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: TravikColor.violet }
                GradientStop { position: 1; color: TravikColor.accent }
            }
            ShadowStack { preset: "navPillGlow"; radius: 1.5 }
            Behavior on x { enabled: !root.reduceMotion; MotionAnimation { token: "tabIndicatorSpring" } }
            Behavior on width { enabled: !root.reduceMotion; MotionAnimation { token: "tabIndicatorSpring" } }
        }
    }

    // Hairline under the row area.
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom
                  leftMargin: root.sidePadding; rightMargin: root.sidePadding }
        height: 0.5
        color: TravikColor.surfaceFillStrong
    }
}
