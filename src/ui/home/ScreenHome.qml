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
    WidgetAppScaffold {
        id: scaffold
        objectName: "HomeScreen_ScaffoldKey"
        anchors.fill: parent
        visible: !homeState.isIdle
        setsSystemOverlay: false
        backgroundColor: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)
        // Every build of the two panels (a new context, design or screen size) says what it fills.
        Component.onCompleted: if (visible) homeState.logScreenParams(width, height)
        Connections {
            target: homeState
            function onChanged() {
                if (!homeState.isIdle)
                    homeState.logScreenParams(scaffold.width, scaffold.height);
            }
        }

        Rectangle {
            id: leftPanel
            objectName: "leftPanel"
            width: parent.width * homeState.leftFlex / (homeState.leftFlex + homeState.rightFlex)
            height: parent.height
            color: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8, Design.modern.colorBasicF0F0F0)

            Column {
                anchors.fill: parent
                anchors.topMargin: DisplayScale.h(20)
                anchors.bottomMargin: DisplayScale.h(20)
                spacing: DisplayScale.h(20)

                Loader {
                    id: guestPanel
                    objectName: "guestPanel"
                    width: parent.width
                    sourceComponent: homeState.hasClient ? clientPanel : anonymPanel
                }
                WidgetPromoBar {
                    objectName: "promoBar"
                    width: parent.width
                    height: parent.height - guestPanel.height - parent.spacing
                    visible: homeState.showPromoBar
                    groundColor: leftPanel.color
                }
            }
        }
        WidgetOrder {
            objectName: "order"
            x: leftPanel.width
            width: parent.width - leftPanel.width
            height: parent.height
            showSettings: homeState.showSettings
            groundColor: scaffold.backgroundColor
            onTapSettings: homeState.onTapSettings()
            onTapDebug: homeState.onTapDebug()
        }
        Loader {
            objectName: "payment"
            anchors.fill: parent
            active: homeState.showPayment
            sourceComponent: DialogPayment {}
        }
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
    Component {
        id: clientPanel
        WidgetClient {}
    }
    Component {
        id: anonymPanel
        WidgetAnonym {}
    }
}
