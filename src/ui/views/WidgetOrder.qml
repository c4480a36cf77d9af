import QtQuick
import GuestScreen
import GuestScreen.Services

// The order panel's place: its title row with the staff controls, until the order list replaces it.
Item {
    id: order
    objectName: "WidgetOrder"
    property bool showSettings: false
    signal tapSettings

    Row {
        id: title
        x: DisplayScale.w(20)
        y: DisplayScale.h(20)
        width: order.width - 2 * x
        spacing: DisplayScale.w(12)

        WidgetAppText {
            objectName: "orderTitle"
            width: parent.width - (order.showSettings ? staff.width + parent.spacing : 0)
            text: Design.titles.orderTitle
            textStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
            color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8, Design.modern.colorBasic202020)
        }
        Row {
            id: staff
            objectName: "staffControls"
            visible: order.showSettings
            spacing: DisplayScale.w(12)

            WidgetAppIcon {
                objectName: "debugIcon"
                asset: "assets/icons/debug.svg"
            }
            WidgetAppIcon {
                objectName: "settingsIcon"
                asset: "assets/icons/settings.svg"
                onTap: () => order.tapSettings()
            }
        }
    }
}
