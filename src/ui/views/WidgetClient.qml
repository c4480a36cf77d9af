import QtQuick
import GuestScreen

// The identified client's panel's place until the greeting and points replace it.
Item {
    objectName: "WidgetClient"
    implicitHeight: DisplayScale.h(200)

    WidgetAppText {
        x: DisplayScale.w(20)
        width: parent.width - 2 * x
        text: Design.texts.profileGreeting
        textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
        color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasic080808, Design.modern.colorBasic202020)
    }
}
