import QtQuick
import GuestScreen

// The debug screen's page, reached from the staff controls: a title and the way back, until the
// diagnostics tools fill it.
Rectangle {
    id: screenDebug
    objectName: "ScreenDebug"
    property int routeId
    color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorBasicF0F0F0)

    WidgetAppText {
        objectName: "title"
        x: DisplayScale.w(20)
        y: DisplayScale.h(20)
        width: parent.width - 2 * x - back.width
        text: "Отладка"
        textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
        color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicF8F8F8, Design.modern.colorBasic202020)
    }
    WidgetAppIcon {
        id: back
        objectName: "close"
        x: parent.width - width - DisplayScale.w(20)
        y: DisplayScale.h(20)
        asset: "assets/icons/close.32.svg"
        onTap: () => Navigator.close(screenDebug.routeId, undefined, "back")
    }
}
