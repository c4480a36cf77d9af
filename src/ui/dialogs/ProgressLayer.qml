import QtQuick
import GuestScreen

// The blocking progress overlay above everything: the design's preloader tone (or the dialog barrier
// colour) with the designed progress indicator in the middle. It takes every tap while shown.
Item {
    id: layer
    objectName: "ProgressLayer"
    property bool shown: false
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 500 } }

    Rectangle {
        anchors.fill: parent
        readonly property color barrier: Design.configSwitch(Qt.rgba(0, 0, 0, 102 / 255), Qt.rgba(Design.classic.colorSuperDark303030.r, Design.classic.colorSuperDark303030.g, Design.classic.colorSuperDark303030.b, 204 / 255), Qt.rgba(0, 0, 0, 102 / 255))
        color: Design.preloaderTone !== undefined ? Design.preloaderTone : barrier
    }
    MouseArea {
        anchors.fill: parent
        enabled: layer.shown
    }
    WidgetAppProgressIndicator {
        anchors.centerIn: parent
    }
}
