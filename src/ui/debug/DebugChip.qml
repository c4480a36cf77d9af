import QtQuick
import GuestScreen

// A choice chip: filled when chosen, transparent otherwise.
Rectangle {
    id: chip
    property string text
    property color fill: "transparent"
    property int borderWidth: 1
    signal clicked
    signal pressAndHold
    width: label.implicitWidth + 24
    height: 32
    radius: 16
    color: fill
    border.color: "white"
    border.width: chip.borderWidth

    Text {
        id: label
        anchors.centerIn: parent
        text: chip.text === "" ? "\u2205" : chip.text
        color: "white"
        font.family: DebugLook.font
        font.pixelSize: 14
    }
    MouseArea {
        anchors.fill: parent
        onClicked: chip.clicked()
        onPressAndHold: chip.pressAndHold()
    }
}
