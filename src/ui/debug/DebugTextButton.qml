import QtQuick
import GuestScreen

// A text button of the debug screen: a red 18 px label.
Text {
    id: button
    signal clicked
    topPadding: 8
    bottomPadding: 8
    color: DebugLook.accent
    font.family: DebugLook.font
    font.pixelSize: 18

    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
