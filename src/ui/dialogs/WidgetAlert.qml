pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// An alert inside the general dialog: error label, title, message and one or two buttons; with a
// countdown the primary button shows the time left and is pressed when it runs out.
Column {
    id: alert
    objectName: "WidgetAlert"
    property int routeId
    property string title
    property var message: null
    property string buttonText
    property bool isError: false
    property var secondaryButtonText: null
    property var onButtonTapResult: null
    property int autoTapSeconds: -1
    readonly property alias controller: alertState
    // An absent text arrives as undefined, a present one (even empty) as a string.
    readonly property bool hasMessage: typeof message === "string"
    readonly property bool hasSecondary: typeof secondaryButtonText === "string"
    readonly property real messageWidth: DisplayScale.f(300)
    width: Math.max(messageWidth, Math.min(titleText.implicitWidth, DisplayScale.w(560)))

    WidgetAlertState {
        id: alertState
        routeId: alert.routeId
        autoTapSeconds: alert.autoTapSeconds
        buttonTapResult: alert.onButtonTapResult
    }

    component ErrorLabel: WidgetAppText {
        width: alert.width
        text: Design.texts.alertError
        textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
        weight: Design.onlyModern ? -1 : Font.DemiBold
        color: Design.configSwitch(Design.basic.color101010, Design.classic.colorDark808080, Design.modern.colorDark583030)
        horizontalAlignment: Design.onlyBasic ? Text.AlignLeft : Text.AlignHCenter
    }

    // The head: error label, gap, title; the basic preset puts the error label under the title.
    Column {
        width: alert.width
        spacing: DisplayScale.h(10)

        ErrorLabel {
            objectName: "errorLabel"
            visible: alert.isError && !Design.onlyBasic
        }
        DialogTitle {
            id: titleText
            objectName: "title"
            width: alert.width
            text: Design.isUpperCase ? alert.title.toUpperCase() : alert.title
        }
        ErrorLabel {
            objectName: "errorLabelBelow"
            visible: alert.isError && Design.onlyBasic
        }
    }
    Item {
        width: 1
        height: DisplayScale.h(10)
        visible: alert.hasMessage
    }
    DialogMessage {
        objectName: "message"
        anchors.horizontalCenter: parent.horizontalCenter
        width: alert.messageWidth
        visible: alert.hasMessage
        text: alert.hasMessage ? alert.message : ""
    }
    Item {
        width: 1
        height: DisplayScale.h(30)
    }
    WidgetAppButton {
        id: primary
        objectName: "primaryButton"
        width: alert.width
        buttonHeight: DisplayScale.h(50)
        text: alert.buttonText
        tapAction: () => alertState.pressPrimary()

        Rectangle {
            objectName: "countdownBadge"
            visible: alertState.remainingSeconds >= 0
            anchors.right: parent.right
            anchors.rightMargin: DisplayScale.w(12)
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + DisplayScale.w(16)
            height: badgeText.implicitHeight + DisplayScale.h(6)
            radius: 20
            color: "transparent"
            readonly property color tone: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasic080808,
                                                              Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
            border.width: 1
            border.color: Qt.rgba(tone.r, tone.g, tone.b, Design.configSwitch(0.5, 0.3, 0.3))

            WidgetAppText {
                id: badgeText
                objectName: "countdownText"
                anchors.centerIn: parent
                text: alertState.badgeText
                textStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
                weight: Font.DemiBold
                color: parent.tone
                wrapMode: Text.NoWrap
            }
        }
    }
    Item {
        width: 1
        height: DisplayScale.h(10)
        visible: alert.hasSecondary
    }
    WidgetAppButtonSecondary {
        objectName: "secondaryButton"
        width: alert.width
        visible: alert.hasSecondary && Design.onlyBasic
        text: alert.hasSecondary ? alert.secondaryButtonText : ""
        tapAction: () => alertState.pressSecondary()
    }
    WidgetAppButton {
        objectName: "secondaryDesignedButton"
        width: alert.width
        visible: alert.hasSecondary && !Design.onlyBasic
        text: alert.hasSecondary ? alert.secondaryButtonText : ""
        tapAction: () => alertState.pressSecondary()
    }
}
