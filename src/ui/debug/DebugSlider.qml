import QtQuick
import GuestScreen

// A horizontal slider from `from` to `to`; `stepSize` 0 for a continuous value.
Item {
    id: slider
    property real from: 0
    property real to: 1
    property real value: 0
    property real stepSize: 0
    signal moved(real value)
    height: 32

    function valueAt(x) {
        const ratio = Math.max(0, Math.min(1, x / width));
        const raw = from + ratio * (to - from);
        return stepSize > 0 ? Math.round(raw / stepSize) * stepSize : raw;
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        height: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.4)
    }
    Rectangle {
        width: 20
        height: 20
        radius: 10
        color: "white"
        anchors.verticalCenter: parent.verticalCenter
        x: (slider.value - slider.from) / (slider.to - slider.from) * slider.width - width / 2
    }
    MouseArea {
        anchors.fill: parent
        onPressed: mouse => slider.moved(slider.valueAt(mouse.x))
        onPositionChanged: mouse => slider.moved(slider.valueAt(mouse.x))
    }
}
