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

    DialogBarrier {
        objectName: "ProgressLayer_barrier"
        anchors.fill: parent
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
