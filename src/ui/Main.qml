import QtQuick

// The one window; C++ decides whether it is full screen or a plain window.
Window {
    id: root
    visible: false
    title: "Guest screen"
    color: "#FFFFFF"

    ScreenHome {
        anchors.fill: parent
    }
}
