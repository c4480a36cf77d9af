import QtQuick
import QtQuick.Shapes

// Rounds the corners of what lies below it: the area outside a rounded rectangle of `radius` is
// painted in `color`, the colour of the ground around it. Every renderer can draw this, also the
// software one, which cannot clip to a rounded shape. A radius of half the side makes a circle.
Shape {
    id: mask
    property real radius
    property color color: "transparent"
    readonly property real r: Math.min(radius, width / 2, height / 2)
    visible: r > 0
    antialiasing: true

    ShapePath {
        fillColor: mask.color
        strokeColor: "transparent"
        fillRule: ShapePath.OddEvenFill
        startX: 0
        startY: 0
        PathLine { x: mask.width; y: 0 }
        PathLine { x: mask.width; y: mask.height }
        PathLine { x: 0; y: mask.height }
        PathLine { x: 0; y: 0 }
        PathMove { x: mask.r; y: 0 }
        PathLine { x: mask.width - mask.r; y: 0 }
        PathArc { x: mask.width; y: mask.r; radiusX: mask.r; radiusY: mask.r }
        PathLine { x: mask.width; y: mask.height - mask.r }
        PathArc { x: mask.width - mask.r; y: mask.height; radiusX: mask.r; radiusY: mask.r }
        PathLine { x: mask.r; y: mask.height }
        PathArc { x: 0; y: mask.height - mask.r; radiusX: mask.r; radiusY: mask.r }
        PathLine { x: 0; y: mask.r }
        PathArc { x: mask.r; y: 0; radiusX: mask.r; radiusY: mask.r }
    }
}
