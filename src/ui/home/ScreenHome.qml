import QtQuick
import GuestScreen

// The single screen: the idle carousel, or the guest panel beside the order with the payment dialog
// over both. A double tap anywhere, also on a list or a pager, shows the staff controls for a while.
WidgetDoubleTapDetector {
    id: screenHome
    objectName: "ScreenHome"
    property bool live: true
    readonly property alias controller: homeState

    onDoubleTapped: homeState.onDoubleTap()

    ScreenHomeState {
        id: homeState
    }
    // The bootstrap starts once the first frame is on screen.
    Connections {
        target: screenHome.Window.window
        enabled: screenHome.live
        function onFrameSwapped() {
            homeState.onFirstFrame();
        }
    }
    Loader {
        objectName: "idle"
        anchors.fill: parent
        active: homeState.isIdle
        sourceComponent: WidgetIdle {}
    }
    // The two panels are built anew whenever the idle view gives way to them, as on their first
    // appearance: the order's counters then show their figures at once instead of counting from the
    // previous order's.
    Loader {
        id: twoPanels
        objectName: "twoPanels"
        anchors.fill: parent
        active: !homeState.isIdle
        // The initial properties serve every load.
        Component.onCompleted: setSource("ScreenHomePanels.qml", { "homeState": homeState })
        // Every build of the two panels (a new context, design or screen size) says what it fills.
        onLoaded: homeState.logScreenParams(width, height)
    }
    DebugOverlay {
        objectName: "homeDebugOverlay"
        anchors.fill: parent
        getPayload: () => homeState.onDebugTap()
    }
    // The idle view's own overlay, above the screen's.
    DebugOverlay {
        objectName: "idleDebugOverlay"
        anchors.fill: parent
        visible: homeState.isIdle
        getPayload: () => DebugNavigation.emptyPayload("WidgetIdle")
    }
}
