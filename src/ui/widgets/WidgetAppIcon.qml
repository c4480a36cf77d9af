import QtQuick
import GuestScreen

// An SVG asset tinted in one colour (the preset's icon colour unless given); a tap calls tapAction.
Image {
    id: icon
    property string asset
    property real size: DisplayScale.w(32)
    property var color: undefined
    property var tapAction: null
    readonly property color tint: color !== undefined ? color
        : Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8, Design.modern.colorBasic202020)
    width: size
    height: size
    sourceSize.width: Math.max(1, Math.round(size))
    sourceSize.height: Math.max(1, Math.round(size))
    source: asset === "" ? "" : UiTools.tintedSource(asset, tint)
    fillMode: Image.PreserveAspectFit

    MouseArea {
        anchors.fill: parent
        enabled: icon.tapAction !== null
        onClicked: icon.tapAction.call()
    }
}
