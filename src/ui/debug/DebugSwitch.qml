import QtQuick
import GuestScreen

// A switch (red when on), 10 px, and its label.
Item {
    id: row
    property string label
    property bool checked: false
    signal toggled
    width: parent ? parent.width : 0
    height: 40

    Rectangle {
        id: track
        objectName: "track"
        anchors.verticalCenter: parent.verticalCenter
        width: 40
        height: 22
        radius: 11
        color: row.checked ? Qt.rgba(0.957, 0.263, 0.212, 0.5) : Qt.rgba(1, 1, 1, 0.3)

        Rectangle {
            width: 22
            height: 22
            radius: 11
            x: row.checked ? track.width - width : 0
            color: row.checked ? DebugLook.accent : "#BDBDBD"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    Text {
        anchors.left: track.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        color: "white"
        wrapMode: Text.Wrap
        font.family: DebugLook.font
        font.pixelSize: 14
    }
    MouseArea {
        anchors.fill: parent
        onClicked: row.toggled()
    }
}
