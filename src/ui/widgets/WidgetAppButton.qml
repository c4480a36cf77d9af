import QtQuick
import GuestScreen

// The designed primary button. `tapAction` may return a Promise: taps are ignored until it settles, and
// always while the button is disabled.
HapticWidget {
    id: button
    property string text
    property bool isEnabled: true
    property real buttonHeight: DisplayScale.h(50)
    property var tapAction: null
    property bool busy: false
    readonly property color fillColor: isEnabled
        ? Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155, Design.modern.colorSecondaryFFDC60)
        : Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorSecondary625225, Design.modern.colorDark583030)
    // A brand's own colour wins; the preset's role gives way to its readable counterpart on a fill it
    // does not read on.
    readonly property color textColor: Design.buttonPrimaryTextColor !== undefined ? Design.buttonPrimaryTextColor
        : UiTools.readableRole(Design.configSwitch(isEnabled ? "colorBasicF8F8F8" : "colorBasicD8D8D8",
                                               "colorBasic080808",
                                               Design.isDark ? "colorBasicF0F0F0" : "colorBasic202020"),
                           fillColor)
    readonly property real radius: Design.buttonBorderRadius !== undefined ? Design.buttonBorderRadius
                                                                           : Design.configSwitch(4, 0, 0)
    objectName: "entrance"
    implicitHeight: buttonHeight
    implicitWidth: label.implicitWidth + 16

    onTapped: {
        if (!isEnabled || busy || !tapAction)
            return;
        busy = true;
        let result;
        try {
            result = tapAction();
        } catch (error) {
            busy = false;
            throw error;
        }
        if (result && typeof result.then === "function")
            result.then(() => { button.busy = false; }, () => { button.busy = false; });
        else
            busy = false;
    }

    Rectangle {
        id: surface
        width: button.width
        height: button.height
        radius: button.radius
        color: button.fillColor
        border.color: button.fillColor
        border.width: Design.dividerSize
        antialiasing: true
        Behavior on radius { NumberAnimation { duration: 200 } }

        Rectangle {
            objectName: "disabledLayer"
            anchors.fill: parent
            radius: parent.radius
            visible: Design.onlyModern && !button.isEnabled
            color: Qt.rgba(Design.modern.colorPlain000000.r, Design.modern.colorPlain000000.g,
                           Design.modern.colorPlain000000.b, 26 / 255)
        }
        WidgetAppText {
            id: label
            objectName: "label"
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            visible: button.text !== ""
            text: Design.isUpperCase ? button.text.toUpperCase() : button.text
            textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleSmall14, Design.modern.styleMedium20)
            color: button.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }
}
