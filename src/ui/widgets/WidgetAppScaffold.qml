import QtQuick
import GuestScreen

// A screen: background colour and body. With setsSystemOverlay it also tells the platform whether
// the status-bar icons go light or dark (nothing to set on the desktop).
Rectangle {
    id: scaffold
    default property alias body: content.data
    property color backgroundColor: Design.basic.colorPlainFFFFFF
    property var statusBarSourceColor: undefined
    property bool setsSystemOverlay: true
    readonly property bool lightStatusIcons: !UiTools.isLightColor(statusBarSourceColor !== undefined ? statusBarSourceColor : backgroundColor)
    color: backgroundColor

    Item {
        id: content
        anchors.fill: parent
    }
}
