pragma Singleton
import QtQuick

// The plain dark look every diagnostics screen shares (not the design presets).
QtObject {
    readonly property string font: "Roboto"
    readonly property color background: "#212121"
    readonly property color accent: "#F44336"
    readonly property color request: "#2196F3"
    readonly property color shown: "#4CAF50"
    readonly property color line: Qt.rgba(1, 1, 1, 0.24)
    readonly property color sectionFill: Qt.rgba(1, 1, 1, 0.04)
}
