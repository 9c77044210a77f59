// A question screen's symbol, title and subtitle, centred; `compact` leaves
// the symbol out, for windows too short to show it and the choices below.
import QtQuick
import QtQuick.Layouts
import Travik.UI

ColumnLayout {
    id: heading

    property string symbol: ""
    property color symbolColor: TravikColor.accent60
    property string title: ""
    property string subtitle: ""
    property real topPadding: 48
    property bool compact: false

    Layout.fillWidth: true
    spacing: TravikSpacing.xl

    OnboardingSymbol {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: heading.topPadding
        visible: heading.symbol !== "" && !heading.compact
        name: heading.symbol
        size: 56
        color: heading.symbolColor
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: TravikSpacing.xxl
        Layout.rightMargin: TravikSpacing.xxl
        spacing: TravikSpacing.sm
        Text {
            objectName: "stepTitle"
            Layout.fillWidth: true
            text: heading.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.largeTitleRounded
            color: TravikColor.textPrimary
        }
        Text {
            objectName: "stepSubtitle"
            visible: heading.subtitle !== ""
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: Math.min(480, heading.width - 64)
            text: heading.subtitle
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font: TravikFont.body
            color: TravikColor.textSecondary
        }
    }
}
