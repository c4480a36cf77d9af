import QtQuick
import GuestScreen

// Laid over a view: while debug is enabled, a bug icon in the bottom-right corner. A tap opens the
// view's debug data, a long press the debug screen, a drag hides the icon until the view is built
// anew. After its first frame the stored log-file setting takes effect.
Item {
    id: overlay
    objectName: "DebugOverlay"
    // Returns the view's debug data (a payload) or nothing.
    property var getPayload: null
    property bool isHidden: false
    property bool frameSeen: false

    QtObject {
        id: look
        readonly property color background: Design.configSwitch(Qt.rgba(0, 0, 0, 0.12), Qt.rgba(1, 1, 1, 0.12), Qt.rgba(1, 1, 1, 0.12))
        readonly property color icon: Design.configSwitch("#000000", "#FFFFFF", "#FFFFFF")
    }
    DebugOverlayState {
        id: overlayState
    }
    Connections {
        target: overlay.Window.window
        enabled: !overlay.frameSeen
        function onFrameSwapped() {
            overlay.frameSeen = true;
            overlayState.afterFrame();
        }
    }
    Rectangle {
        objectName: "debugOverlayIcon"
        visible: overlayState.isEnabled && !overlay.isHidden
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        width: 40
        height: 40
        radius: 20
        color: look.background
        opacity: 0.6

        WidgetAppIcon {
            anchors.centerIn: parent
            asset: "assets/icons/debug.svg"
            size: 32
            color: look.icon
        }
        MouseArea {
            anchors.fill: parent
            property point pressedAt
            onPressed: mouse => pressedAt = Qt.point(mouse.x, mouse.y)
            onPositionChanged: mouse => {
                if (Math.abs(mouse.x - pressedAt.x) > 8 || Math.abs(mouse.y - pressedAt.y) > 8)
                    overlay.isHidden = true;
            }
            onClicked: {
                if (overlay.getPayload)
                    DebugNavigation.openDebugData(overlay.getPayload.call());
            }
            onPressAndHold: DebugNavigation.openDebug()
        }
    }
}
