// How one field is edited. Wide: a "Design" / "Code" switch that chooses
// the mode. Compact: three tabs "Design", "Code", "Preview" that choose the
// one view shown. Each form reports only its own choice (modeChosen or
// tabChosen) and never the other; the owner stores it and the toggle
// follows the stored values, also when the owner changes them itself.
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Travik.UI

Item {
    id: switcher

    // "design" or "code".
    property string mode: "design"
    // "design", "code" or "preview".
    property string compactTab: "design"
    property bool isCompact: false
    signal modeChosen(string mode)
    signal tabChosen(string tab)

    implicitWidth: isCompact ? 320 : wide.implicitWidth
    implicitHeight: isCompact ? tabs.implicitHeight : wide.implicitHeight

    TravikSegmentedControl {
        id: wide
        objectName: "modeToggle"
        visible: !switcher.isCompact
        width: 200
        segments: ["Design", "Code"]
        currentIndex: switcher.mode === "code" ? 1 : 0
        Accessible.name: "Editor mode"
        ToolTip.visible: hovered.hovered
        ToolTip.text: "Toggle Design / Code (Ctrl+E)"
        onActivated: function(index) { switcher.modeChosen(index === 1 ? "code" : "design") }
        HoverHandler { id: hovered }
    }

    GlassPanel {
        id: tabs
        objectName: "compactTabs"
        visible: switcher.isCompact
        width: parent.width
        implicitHeight: tabRow.implicitHeight + 8
        RowLayout {
            id: tabRow
            x: 4
            y: 4
            width: tabs.width - 8
            spacing: TravikSpacing.xs
            Repeater {
                model: [{ tab: "design", title: "Design" }, { tab: "code", title: "Code" },
                        { tab: "preview", title: "Preview" }]
                delegate: AbstractButton {
                    id: tabButton
                    required property var modelData
                    readonly property bool selected: switcher.compactTab === modelData.tab
                    objectName: "compactTab_" + modelData.tab
                    Layout.fillWidth: true
                    implicitHeight: tabTitle.implicitHeight + 16
                    focusPolicy: Qt.TabFocus
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.title
                    Accessible.selected: selected
                    onClicked: switcher.tabChosen(modelData.tab)
                    background: Rectangle {
                        radius: TravikRadius.sm
                        color: TravikColor.white4
                        Rectangle {
                            anchors.fill: parent
                            radius: TravikRadius.sm
                            opacity: tabButton.selected ? 1 : 0
                            Behavior on opacity {
                                enabled: !TravikAccessibility.reduceMotion
                                MotionAnimation { token: "quickFade" }
                            }
                            gradient: Gradient {
                                orientation: Gradient.Horizontal
                                GradientStop { position: 0; color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.35) }
                                GradientStop { position: 1; color: Qt.rgba(TravikColor.accent.r, TravikColor.accent.g, TravikColor.accent.b, 0.18) }
                            }
                        }
                    }
                    contentItem: Text {
                        id: tabTitle
                        text: tabButton.modelData.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: TravikFont.label13Medium
                        color: TravikColor.textPrimary
                    }
                }
            }
        }
    }
}
