import QtQuick

// A picture as wide as its box at its own proportions, standing on the box's bottom edge; what
// reaches above the box is cut off.
Item {
    id: box
    property alias source: picture.source
    property alias status: picture.status
    // The width the picture is decoded at; its height is the box's.
    property real decodeWidth: box.width
    clip: true

    Image {
        id: picture
        width: box.width
        height: implicitWidth > 0 ? width * implicitHeight / implicitWidth : 0
        anchors.bottom: parent.bottom
        sourceSize.width: Math.max(1, Math.round(box.decodeWidth))
        sourceSize.height: Math.max(1, Math.round(box.height))
        asynchronous: true
        cache: true
    }
}
