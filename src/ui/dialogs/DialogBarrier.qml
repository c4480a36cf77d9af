import QtQuick
import GuestScreen

// The dimmed backdrop behind dialogs and the progress overlay: the design's colorPlain000000 at
// alpha 102 in basic and modern, colorSuperDark303030 at alpha 204 in classic.
Rectangle {
    readonly property color tone: Design.configSwitch(Design.basic.colorPlain000000, Design.classic.colorSuperDark303030, Design.modern.colorPlain000000)
    readonly property color barrier: Qt.rgba(tone.r, tone.g, tone.b, Design.configSwitch(102, 204, 102) / 255)
    color: barrier
}
