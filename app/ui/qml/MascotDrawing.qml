pragma Singleton
import QtQuick

// The application's mascot drawing for every MascotSlot that is given none:
// set once at start-up (a Component whose item has `mood` and `size`).
// Until then, and in programs that never set it, the slots draw their
// plain face.
QtObject {
    property Component component: null
}
