import QtQuick
import Travik.UI

// One row of a settings group: its content padded on the group's glass.
Item {
    id: root
    default property alias content: holder.data
    property real horizontalPadding: TravikSpacing.lg
    property real verticalPadding: TravikSpacing.md

    implicitHeight: holder.childrenRect.height + 2 * verticalPadding
    implicitWidth: holder.childrenRect.width + 2 * horizontalPadding

    Item {
        id: holder
        x: root.horizontalPadding
        y: root.verticalPadding
        width: root.width - 2 * root.horizontalPadding
        height: childrenRect.height
    }
}
