import QtQuick
import GuestScreen

// A dialog's body text in the alert message style of the preset, centred.
WidgetAppText {
    textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
    color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                               Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
    horizontalAlignment: Text.AlignHCenter
}
