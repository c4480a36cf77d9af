import QtQuick
import GuestScreen

// The payment prompt's place: the dimmed layer over both panels until the payment dialog replaces it.
Rectangle {
    objectName: "DialogPayment"
    readonly property color tone: Design.configSwitch(Design.basic.colorPlain000000, Design.classic.colorSuperDark303030, Design.modern.colorPlain000000)
    color: Qt.rgba(tone.r, tone.g, tone.b, Design.configSwitch(102, 204, 102) / 255)

    WidgetAppText {
        anchors.centerIn: parent
        width: parent.width * 0.6
        text: Design.titles.dialogPaymentTitle
        textStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleTitle70, Design.modern.styleBasic60)
        color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasicF8F8F8, Design.modern.colorBasicF0F0F0)
        horizontalAlignment: Text.AlignHCenter
    }
}
