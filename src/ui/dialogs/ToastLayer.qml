import QtQuick
import GuestScreen

// The message bar: a full-width strip at the top with white centred text; a tap closes it.
Item {
    id: layer
    objectName: "ToastLayer"
    property string text
    property color toastColor: "#8FC056"
    property bool shown: false
    signal closeRequested

    Rectangle {
        objectName: "toast"
        width: layer.width
        height: label.implicitHeight + 32
        y: layer.shown ? 0 : -height
        visible: layer.shown || y > -height
        color: layer.toastColor
        Behavior on y { NumberAnimation { duration: 200 } }

        Text {
            textFormat: Text.PlainText
            id: label
            anchors.centerIn: parent
            width: parent.width - 32
            text: layer.text
            color: "#FFFFFF"
            font.family: "Roboto"
            font.pixelSize: 16
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.5
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        MouseArea {
            anchors.fill: parent
            onClicked: layer.closeRequested()
        }
    }
}
