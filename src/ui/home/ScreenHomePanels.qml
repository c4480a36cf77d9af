import QtQuick
import GuestScreen

// The home screen's two panels: the guest panel and the promotions bar beside the order, with the
// payment dialog over both. The home screen builds them anew each time they replace the idle view.
WidgetAppScaffold {
    id: scaffold
    required property ScreenHomeState homeState
    objectName: "HomeScreen_ScaffoldKey"
    setsSystemOverlay: false
    backgroundColor: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)
    Connections {
        target: scaffold.homeState
        function onChanged() {
            if (!scaffold.homeState.isIdle)
                scaffold.homeState.logScreenParams(scaffold.width, scaffold.height);
        }
    }

    Component {
        id: clientPanel
        WidgetClient {}
    }
    Component {
        id: anonymPanel
        WidgetAnonym {}
    }
    Rectangle {
        id: leftPanel
        objectName: "leftPanel"
        width: parent.width * scaffold.homeState.leftFlex / (scaffold.homeState.leftFlex + scaffold.homeState.rightFlex)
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
                sourceComponent: scaffold.homeState.hasClient ? clientPanel : anonymPanel
            }
            WidgetPromoBar {
                objectName: "promoBar"
                width: parent.width
                height: parent.height - guestPanel.height - parent.spacing
                visible: scaffold.homeState.showPromoBar
                groundColor: leftPanel.color
            }
        }
    }
    WidgetOrder {
        objectName: "order"
        x: leftPanel.width
        width: parent.width - leftPanel.width
        height: parent.height
        showSettings: scaffold.homeState.showSettings
        groundColor: scaffold.backgroundColor
        onTapSettings: scaffold.homeState.onTapSettings()
        onTapDebug: scaffold.homeState.onTapDebug()
    }
    Loader {
        objectName: "payment"
        anchors.fill: parent
        active: scaffold.homeState.showPayment
        sourceComponent: DialogPayment {}
    }
}
