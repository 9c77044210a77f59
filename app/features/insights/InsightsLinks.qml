// The header of the Insights page: "Browse Cards", and "Knowledge Map" only
// when the feature catalog knows that route.
import QtQuick
import Travik.UI

Flow {
    id: links

    property var navigation: null
    property var catalog: null
    readonly property bool hasKnowledgeMap: catalog !== null && catalog.routeUrl("knowledgeMap").toString() !== ""

    spacing: 12

    LiquidButton {
        objectName: "browseCardsButton"
        variant: "primary"
        text: "Browse Cards"
        systemImage: "rectangle.stack.fill"
        onClicked: if (links.navigation) links.navigation.push("browser")
    }
    LiquidButton {
        objectName: "knowledgeMapButton"
        visible: links.hasKnowledgeMap
        text: "Knowledge Map"
        systemImage: "brain"
        onClicked: if (links.navigation) links.navigation.push("knowledgeMap")
    }
}
