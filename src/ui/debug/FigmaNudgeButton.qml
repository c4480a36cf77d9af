import QtQuick
import GuestScreen

// A plus or minus button of the mock-up panel; `pressed` follows the finger (released or cancelled).
Rectangle {
    id: button
    property string label
    readonly property alias pressed: area.pressed
    width: 40
    height: 40
    radius: 20
    color: pressed ? Qt.rgba(1, 1, 1, 0.3) : Qt.rgba(1, 1, 1, 0.12)

    Text {
        anchors.centerIn: parent
        text: button.label
        color: "white"
        font.family: DebugLook.font
        font.pixelSize: 24
    }
    MouseArea {
        id: area
        anchors.fill: parent
    }
}
