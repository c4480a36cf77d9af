import QtQuick
import GuestScreen

// A full-width box with a light sweeping across it, shown while an image loads.
Rectangle {
    id: shimmer
    readonly property color tone: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorBasicD8D8D8, Design.modern.colorBasicD0D0D0)
    readonly property color highlight: Qt.rgba(tone.r, tone.g, tone.b, 153 / 255)
    property real sweep
    color: Qt.rgba(tone.r, tone.g, tone.b, 77 / 255)
    clip: true

    Rectangle {
        width: shimmer.width / 2
        height: shimmer.height
        x: -width + shimmer.sweep * (shimmer.width + width)
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 0.5; color: shimmer.highlight }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    NumberAnimation on sweep {
        from: 0
        to: 1
        duration: 1500
        loops: Animation.Infinite
        // A running animation keeps the window drawing frames, seen or not.
        running: shimmer.visible
    }
}
