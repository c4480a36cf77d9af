import QtQuick
import GuestScreen

// A dialog's title in the alert title style of the preset: centred, at most eight lines.
WidgetAppText {
    textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
    weight: Design.configSwitch(Font.Medium, -1, Font.ExtraBold)
    color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                               Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
    horizontalAlignment: Text.AlignHCenter
    maximumLineCount: 8
    elide: Text.ElideRight
}
