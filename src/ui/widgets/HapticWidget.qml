import QtQuick
import GuestScreen

// Press feedback around any tappable element: shrinks to 95 % over 100 ms, then taps. Taps during
// a running press are dropped. A tap is this element's alone: what lies behind does not get it too.
Item {
    id: haptic
    default property alias content: body.data
    property real pressValue: 0
    readonly property bool pressing: forward.running
    signal tapped
    signal tapDown
    signal tapUp

    implicitWidth: body.childrenRect.width
    implicitHeight: body.childrenRect.height

    function tap() {
        if (forward.running)
            return;
        UiTools.hapticTap();
        forward.restart();
    }

    Item {
        id: body
        anchors.fill: parent
        scale: 1 - haptic.pressValue
    }
    NumberAnimation {
        id: forward
        target: haptic
        property: "pressValue"
        to: 0.05
        duration: 100
        onFinished: {
            UiTools.hapticTap();
            backward.start();
            haptic.tapped();
        }
    }
    NumberAnimation {
        id: backward
        target: haptic
        property: "pressValue"
        to: 0
        duration: 100
    }
    MouseArea {
        anchors.fill: parent
        onPressed: haptic.tapDown()
        onReleased: haptic.tapUp()
        onClicked: haptic.tap()
    }
}
