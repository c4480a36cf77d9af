import QtQuick
import GuestScreen

// The card over the home screen while the guest pays and right after: the request with a spinner,
// then the thanks with the points credited and a check mark, over the dialogs' dimmed backdrop.
// It takes no input.
DialogBarrier {
    id: dialog
    objectName: "DialogPayment"

    DialogPaymentState {
        id: paymentState
    }
    QtObject {
        id: look
        readonly property color card: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                                                          Design.isLight ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
        readonly property real padding: DisplayScale.f(30)
        readonly property real minWidth: DisplayScale.f(350)
        readonly property var titleStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                                            Design.modern.styleName42)
        readonly property color title: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                           Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
        readonly property int titleWeight: Design.configSwitch(-1, -1, 800)
        // In pixels: basic sets its title solid.
        readonly property real titleLineHeight: Design.configSwitch(1.0, titleStyle.lineHeight, titleStyle.lineHeight) * titleStyle.pixelSize
        readonly property var messageStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                              Design.modern.styleMedium20)
        readonly property color message: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                             Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
        readonly property int messageWeight: Design.configSwitch(500, -1, -1)
        readonly property color success: Design.configSwitch(Design.basic.colorSuccess42AF00, Design.classic.colorSuccess51CF5E,
                                                             Design.modern.colorSuccess027F00)
        // The points figure: the message style enlarged by 24/20.
        readonly property font figureFont: UiTools.resized(messageStyle.font, 24 / 20)
        readonly property var figureStyle: ({ font: figureFont, lineHeight: 1.1, pixelSize: figureFont.pixelSize })
        readonly property real markSize: DisplayScale.f(50)
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        // As wide as its widest child, at least the minimum, never wider than the screen.
        readonly property real widestChild: Math.max(title.implicitWidth, message.implicitWidth, pointsLine.implicitWidth)
        width: Math.min(dialog.width, Math.max(look.minWidth, widestChild + 2 * look.padding))
        height: content.implicitHeight + 2 * look.padding
        radius: 20
        clip: true
        color: look.card

        Column {
            id: content
            x: look.padding
            y: look.padding
            width: card.width - 2 * look.padding

            WidgetAppText {
                id: title
                objectName: "paymentTitle"
                width: parent.width
                text: paymentState.title
                textStyle: look.titleStyle
                weight: look.titleWeight
                lineHeight: look.titleLineHeight
                color: look.title
                horizontalAlignment: Text.AlignHCenter
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Item { objectName: "titleGap"; width: 1; height: DisplayScale.h(paymentState.titleGap) }
            Item {
                objectName: "messageBlock"
                width: parent.width
                height: Math.max(DisplayScale.h(70), messageColumn.implicitHeight)

                Column {
                    id: messageColumn
                    anchors.centerIn: parent
                    width: parent.width

                    WidgetAppText {
                        id: message
                        objectName: "paymentMessage"
                        width: parent.width
                        text: paymentState.message
                        textStyle: look.messageStyle
                        weight: look.messageWeight
                        color: look.message
                        horizontalAlignment: Text.AlignHCenter
                    }
                    Row {
                        id: pointsLine
                        objectName: "pointsLine"
                        visible: paymentState.showPoints
                        anchors.horizontalCenter: parent.horizontalCenter

                        WidgetAppText {
                            id: figure
                            objectName: "pointsFigure"
                            text: paymentState.pointsFigure
                            textStyle: look.figureStyle
                            color: UiTools.readableRole(Design.configSwitch("colorGeneralFF1E1E", "colorGeneralD1B155", "colorGeneralFF6060"), look.card)
                            wrapMode: Text.NoWrap
                        }
                        WidgetAppText {
                            objectName: "pointsWord"
                            anchors.baseline: figure.baseline
                            text: " " + paymentState.pointsWord
                            textStyle: look.messageStyle
                            weight: look.messageWeight
                            color: look.message
                            wrapMode: Text.NoWrap
                        }
                    }
                }
            }
            Item { objectName: "messageGap"; width: 1; height: DisplayScale.h(paymentState.messageGap) }
            Item {
                width: parent.width
                height: paymentState.paid ? mark.height : look.markSize

                WidgetAppIcon {
                    id: mark
                    objectName: "paidMark"
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: paymentState.paid
                    asset: "assets/icons/promo_done.svg"
                    size: look.markSize
                    color: look.success
                }
                WidgetAppProgressIndicator {
                    objectName: "spinner"
                    anchors.centerIn: parent
                    visible: !paymentState.paid
                }
            }
            Item { width: 1; height: DisplayScale.h(40) }
        }
    }
}
