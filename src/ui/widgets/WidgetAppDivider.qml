import QtQuick
import GuestScreen

// A line in the preset's divider colour: horizontal across the width, or vertical down the height.
Item {
    id: divider
    property bool isVertical: false
    property bool isDark: false
    property var color: undefined
    property var thickness: undefined
    property real margin: 0
    readonly property color lineColor: color !== undefined ? color
        : Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSecondary625225,
                              isDark ? Design.modern.colorBasic202020 : Design.modern.colorBasicD0D0D0)
    readonly property real lineThickness: thickness !== undefined ? thickness : Design.dividerSize
    implicitHeight: isVertical ? 0 : lineThickness + 2 * margin
    implicitWidth: isVertical ? lineThickness + 2 * margin : 0

    Rectangle {
        objectName: "line"
        anchors.fill: parent
        anchors.margins: divider.margin
        // Under one, the software renderer repaints this thin line whenever what lies under it is
        // redrawn; an opaque line off the pixel grid is painted over instead.
        opacity: 0.99
        color: divider.lineColor
    }
}
