import QtQuick
import GuestScreen

// The anonymous guest's panel: the terminal's greeting, the loyalty invitation with its numbers
// standing out, and the QR code that joins the programme. Empty without a context or texts.
Item {
    id: anonym
    objectName: "WidgetAnonym"
    implicitHeight: anonymState.shown ? look.height : 0
    visible: anonymState.shown

    WidgetAnonymState {
        id: anonymState
        digitsColor: look.digits
    }
    QtObject {
        id: look
        readonly property real height: DisplayScale.h(208)
        readonly property real paddingX: DisplayScale.w(20)
        readonly property real paddingY: DisplayScale.h(20)
        readonly property real textGap: DisplayScale.h(20)
        readonly property real codeGap: DisplayScale.w(20)
        readonly property real codeSize: DisplayScale.f(168)
        readonly property color panel: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorPlain000000,
                                                           Design.modern.colorPlain000000)
        // Light on the black panels of classic and modern: the presets' lightest roles, which turn
        // dark together with the panel in the other theme.
        readonly property color text: Design.configSwitch(Design.basic.colorPlain000000, Design.classic.colorBasicF8F8F8,
                                                          Design.modern.colorBasicF0F0F0)
        readonly property color digits: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155,
                                                            Design.modern.colorGeneralFF6060)
        readonly property var greetingStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                               Design.modern.styleMedium20)
        readonly property var loyaltyStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                                              Design.modern.styleName42)
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: look.panel

        Column {
            id: texts
            x: look.paddingX
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 2 * look.paddingX - (code.visible ? code.width + look.codeGap : 0)
            spacing: 0
            readonly property real room: parent.height - 2 * look.paddingY

            WidgetAppText {
                id: greeting
                objectName: "greeting"
                width: parent.width
                text: anonymState.greeting
                textStyle: look.greetingStyle
                color: look.text
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item {
                width: 1
                height: look.textGap
                visible: loyalty.visible
            }
            // The invitation shrinks to fit the panel, down to half its size; beyond that it is cut.
            WidgetAppText {
                id: loyalty
                objectName: "loyaltyText"
                readonly property real room: texts.room - greeting.height - look.textGap
                readonly property real fittedSize: UiTools.fittedPixelSize(anonymState.loyaltyText, look.loyaltyStyle.font,
                                                                           look.loyaltyStyle.pixelSize, look.loyaltyStyle.lineHeight,
                                                                           Qt.size(width, room))
                width: parent.width
                visible: anonymState.loyaltyText !== ""
                text: anonymState.styledLoyaltyText
                textFormat: Text.StyledText
                textStyle: look.loyaltyStyle
                font: UiTools.resized(look.loyaltyStyle.font, fittedSize / look.loyaltyStyle.pixelSize)
                lineHeight: look.loyaltyStyle.lineHeight * fittedSize
                maximumLineCount: Math.max(1, Math.floor(room / lineHeight))
                elide: Text.ElideRight
                color: look.text
                horizontalAlignment: Text.AlignHCenter
            }
        }
        WidgetBarcode {
            id: code
            objectName: "qrCode"
            visible: anonymState.qrData !== ""
            anchors.right: parent.right
            anchors.rightMargin: look.paddingX
            anchors.verticalCenter: parent.verticalCenter
            content: anonymState.qrData
            kind: "qr"
            size: look.codeSize
        }
    }
}
