import QtQuick
import Travik.Shell

Item {
    required property AppServices services
}
