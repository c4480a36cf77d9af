import QtQuick
import GuestScreen

// The pairing dialog's place: its title and message until the pairing form replaces it.
Column {
    id: dialogConnect
    objectName: "DialogConnect"
    property int routeId
    readonly property color textColor: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                           Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
    width: DisplayScale.w(480)
    spacing: DisplayScale.h(10)

    WidgetAppText {
        objectName: "title"
        width: parent.width
        text: Design.titles.dialogConnectTitle
        textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
        color: dialogConnect.textColor
        horizontalAlignment: Text.AlignHCenter
    }
    WidgetAppText {
        objectName: "message"
        width: parent.width
        text: Design.texts.dialogConnectMessage
        textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
        color: dialogConnect.textColor
        horizontalAlignment: Text.AlignHCenter
    }
}
