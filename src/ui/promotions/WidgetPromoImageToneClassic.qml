import QtQuick
import GuestScreen

// The classic preset's layer over a promotion picture: a veil in the base colour, and a gradient
// that deepens towards the bottom where the name stands.
Item {
    objectName: "WidgetPromoImageToneClassic"

    QtObject {
        id: look
        readonly property color base: Design.isLight ? Design.classic.colorBasicF8F8F8 : Design.classic.colorPlain000000
        readonly property color gradient: Design.isLight ? Design.classic.colorBasicF8F8F8 : Design.classic.colorBasic080808
    }
    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(look.base.r, look.base.g, look.base.b, 0.3)
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(look.gradient.r, look.gradient.g, look.gradient.b, 0.6) }
        }
    }
}
