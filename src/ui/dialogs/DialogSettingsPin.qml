pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// The staff PIN prompt: a hidden input that takes the keyboard (a hardware one too) as soon as the
// prompt opens, four cells that mask the digits, bars that show the input position, and the confirm
// button.
Item {
    id: dialogPin
    objectName: "DialogSettingsPin"
    property int routeId
    readonly property alias controller: pinState
    implicitWidth: panel.width
    implicitHeight: panel.height
    width: implicitWidth
    height: implicitHeight

    QtObject {
        id: look
        readonly property var errorStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12, Design.modern.styleSmall14)
        readonly property color error: Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorGeneralD1B155, Design.modern.colorSecondaryFFDC60)
        readonly property var cellStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleBasic60, Design.modern.styleName42)
        // The modern panel is dark in the light theme: there its dark roles turn light, as the titles do.
        readonly property color modernInk: Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020
        readonly property color cell: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicF8F8F8, modernInk)
        readonly property var bar: ({
            "entered": Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8, modernInk),
            "next": Design.configSwitch(Design.basic.colorSecondaryFEC001, Design.classic.colorSecondary625225, Design.modern.colorSecondaryFFDC60),
            "empty": Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorDark808080, Design.modern.colorBasicD0D0D0)
        })
        readonly property real box: DisplayScale.w(150)
        readonly property real cellSize: DisplayScale.w(30)
        readonly property real gap: DisplayScale.w(10)
    }

    DialogSettingsPinState {
        id: pinState
        routeId: dialogPin.routeId
        onRefocusRequested: refocus.restart()
    }

    function focusInput() {
        input.forceActiveFocus();
    }
    Component.onCompleted: focusInput()

    // Giving the focus back a moment after taking it brings an on-screen keyboard up again.
    Timer {
        id: refocus
        interval: 10
        onTriggered: dialogPin.focusInput()
    }

    TextInput {
        id: input
        objectName: "code_input"
        y: DisplayScale.h(120)
        width: look.box
        opacity: 0
        inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
        selectByMouse: false
        cursorVisible: false
        onTextEdited: text = pinState.setInput(text)
    }

    Column {
        id: panel
        width: Math.max(DisplayScale.w(350), Math.min(title.implicitWidth, DisplayScale.w(560)))

        DialogTitle {
            id: title
            objectName: "title"
            width: parent.width
            leftPadding: DisplayScale.w(32)
            rightPadding: DisplayScale.w(32)
            text: Design.titles.settingsPinTitle
        }
        Item {
            width: 1
            height: DisplayScale.h(20)
        }
        Column {
            objectName: "pinField"
            anchors.horizontalCenter: parent.horizontalCenter
            width: look.box

            WidgetAppText {
                objectName: "errorText"
                width: parent.width
                horizontalAlignment: Text.AlignRight
                text: pinState.errorText
                textStyle: look.errorStyle
                color: look.error
            }
            Item {
                width: 1
                height: DisplayScale.h(10)
            }
            Row {
                spacing: look.gap
                Repeater {
                    model: pinState.cells
                    WidgetAppText {
                        objectName: "cell" + index
                        required property int index
                        required property string modelData
                        width: look.cellSize
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.NoWrap
                        text: modelData
                        textStyle: look.cellStyle
                        color: look.cell
                    }
                }
            }
            Item {
                width: 1
                height: DisplayScale.h(20)
            }
            Row {
                spacing: look.gap
                // Under one, the software renderer repaints these one-pixel bars whenever the panel
                // under them is redrawn; an opaque bar off the pixel grid is painted over instead.
                opacity: 0.99
                Repeater {
                    model: pinState.bars
                    Rectangle {
                        objectName: "bar" + index
                        required property int index
                        required property string modelData
                        width: look.cellSize
                        height: 1
                        color: look.bar[modelData]
                    }
                }
            }
            TapHandler {
                onTapped: {
                    input.focus = false;
                    refocus.restart();
                }
            }
        }
        Item {
            width: 1
            height: DisplayScale.h(40)
        }
        WidgetAppButton {
            objectName: "confirmButton"
            width: parent.width
            buttonHeight: DisplayScale.h(60)
            text: Design.texts.settingsPinAction
            tapAction: () => {
                input.focus = false;
                pinState.confirm();
            }
        }
    }
}
