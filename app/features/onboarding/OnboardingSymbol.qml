// A symbol of the first run: the design system's map, and here the
// symbols only the first run draws (Material icon code points of the same
// font).
import QtQuick
import Travik.UI

Text {
    id: symbol

    property string name: ""
    property real size: 16

    readonly property var ownGlyphs: ({
        "person.crop.circle.badge.checkmark": 0xe8e8, "hand.raised.fill": 0xe925, "books.vertical.fill": 0xe02f,
        "square.and.pencil": 0xe3c9, "calendar": 0xe878, "bubble.left.and.bubble.right.fill": 0xe0bf,
        "lightbulb.fill": 0xe90f, "tag.fill": 0xe54e, "calendar.badge.exclamationmark": 0xe615,
        "calendar.badge.clock": 0xe8b5, "hourglass": 0xe88b, "internaldrive": 0xe1db, "icloud": 0xe2bd,
        "arrow.triangle.2.circlepath": 0xe627, "checkmark.icloud": 0xe2bf,
        "cross.case.fill": 0xf109, "stethoscope": 0xe3f3, "pills.fill": 0xf033,
        "function": 0xe24a, "pencil.and.list.clipboard": 0xe85d, "graduationcap.fill": 0xe80c,
        "cloud.fill": 0xe2bd, "character.book.closed.fill.ja": 0xe8e2, "globe.europe.africa.fill": 0xe80b,
        "character.book.closed.fill": 0xe865, "building.columns.fill": 0xe84f, "arrow.right": 0xe5c8,
        "envelope.fill": 0xe0be, "star": 0xe83a, "bell.badge": 0xe7f7, "slider.horizontal.3": 0xe429,
        "heart.fill": 0xe87d, "snowflake": 0xeb3b, "doc.text.fill": 0xe873, "desktopcomputer": 0xe30c,
        "laptopcomputer": 0xe31e, "widget.small": 0xe1bd, "calendar.day": 0xe878
    })

    text: ownGlyphs[name] !== undefined ? String.fromCodePoint(ownGlyphs[name]) : TravikSymbols.glyph(name)
    textFormat: Text.PlainText
    font.family: TravikSymbols.fontFamily
    font.pixelSize: size
    color: TravikColor.textPrimary
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
