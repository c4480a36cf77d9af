import QtQuick
import GuestScreen

// The idle view's place: the screen background until the promo carousel replaces it.
WidgetAppScaffold {
    objectName: "WidgetIdle"
    setsSystemOverlay: false
    backgroundColor: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808, Design.modern.colorGeneralFF6060)
}
