import QtQuick
import GuestScreen

// The one window; C++ decides whether it is full screen or a plain window and keeps the display
// scale current with its size.
Window {
    id: root
    property bool live: true
    visible: false
    title: "Guest screen"
    color: Design.basic.colorPlainFFFFFF

    AppShell {
        anchors.fill: parent
        live: root.live
    }
}
