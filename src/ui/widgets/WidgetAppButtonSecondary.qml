import QtQuick
import GuestScreen

// The designed outlined button; taps while a previous one is handled are ignored.
HapticWidget {
    id: button
    property string text
    property color borderColor: Design.basic.color101010
    property color textColor: Design.basic.color101010
    property real buttonHeight: DisplayScale.h(50)
    property var tapAction: null
    property bool busy: false
    implicitHeight: buttonHeight
    implicitWidth: label.implicitWidth + 16

    onTapped: {
        if (busy || !tapAction)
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
        width: button.width
        height: button.height
        radius: Design.buttonBorderRadius !== undefined ? Design.buttonBorderRadius : Design.configSwitch(4, 0, 0)
        color: "transparent"
        border.color: button.borderColor
        border.width: 1
        antialiasing: true

        WidgetAppText {
            id: label
            objectName: "label"
            anchors.centerIn: parent
            width: parent.width - 16
            height: parent.height - 2
            text: Design.isUpperCase ? button.text.toUpperCase() : button.text
            textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleSmall14, Design.modern.styleMedium20)
            color: button.textColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
            maximumLineCount: 1
        }
    }
}
