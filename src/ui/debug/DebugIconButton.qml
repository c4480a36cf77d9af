import QtQuick
import GuestScreen

// A white icon in a white 2 px rounded frame.
Rectangle {
    id: button
    property string asset
    property bool framed: true
    signal clicked
    width: 40
    height: 40
    radius: 8
    color: "transparent"
    border.color: "white"
    border.width: framed ? 2 : 0

    WidgetAppIcon {
        anchors.centerIn: parent
        asset: button.asset
        size: 24
        color: "white"
    }
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
