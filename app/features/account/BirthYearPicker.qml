import QtQuick
import QtQuick.Layouts
import Travik.UI

// The birth year as a menu: "Select…" and the 101 years from `currentYear`
// down, newest first. `selection` is 0 while nothing is chosen; the picker
// only edits it.
ColumnLayout {
    id: root

    property int selection: 0
    property int currentYear: TravikClock.today.getFullYear()
    readonly property var years: {
        const list = []
        for (let year = currentYear; year >= currentYear - 100; --year) list.push(year)
        return list
    }
    readonly property var entries: ["Select…"].concat(years.map(year => String(year)))

    spacing: TravikSpacing.sm

    Text {
        objectName: "birthYearSummary"
        text: "Birth year: " + (root.selection > 0 ? String(root.selection) : "Select…")
        textFormat: Text.PlainText
        font: TravikFont.bodySemibold
        color: TravikColor.textPrimary
    }
    TravikComboBox {
        objectName: "birthYearMenu"
        Layout.fillWidth: true
        model: root.entries
        currentIndex: root.selection > 0 ? Math.max(0, root.years.indexOf(root.selection) + 1) : 0
        onActivated: index => root.selection = index === 0 ? 0 : root.years[index - 1]
        Accessible.name: "Year of birth"
    }
    Text {
        Layout.fillWidth: true
        text: "Used to tailor your experience. You can change this later."
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        font: TravikFont.footnote
        color: TravikColor.textTertiary
    }
}
