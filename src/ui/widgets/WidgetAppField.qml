pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// The underlined single-line input of the pairing dialog: a fading label above, the input, and an
// underline that shows the error and the focus.
Column {
    id: field
    property string hint
    property string label
    property bool showLabel: false
    property bool isError: false
    property alias text: input.text
    property alias inputFocus: input.activeFocus
    property var textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
    property var hintStyle: textStyle
    // The dialog panel it sits on; its text and hint read on it.
    property color groundColor: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                                                    Design.isLight ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
    property color textColor: UiTools.readableRole(Design.configSwitch("color101010", "colorBasicD8D8D8",
                                                                   "colorBasic202020"), groundColor)
    property color hintColor: UiTools.readableRole(Design.configSwitch("colorBasicD8D8D8", "colorDark808080",
                                                                   "colorBasicD0D0D0"), groundColor)
    property color lineColor: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorDark808080, Design.modern.colorBasicD0D0D0)
    property real lineMargin: 0
    readonly property bool labelVisible: showLabel && label !== ""
    readonly property color underlineColor: isError
        ? Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorErrorD15555, Design.modern.colorError7F0000)
        : input.activeFocus
            ? Design.configSwitch(Design.basic.color101010, Design.classic.colorDark808080, Design.modern.colorDark583030)
            : lineColor
    signal changed(string text)

    function focusInput() {
        input.forceActiveFocus();
    }
    function releaseFocus() {
        input.focus = false;
    }

    Item {
        width: 1
        height: 4
        visible: !field.labelVisible
    }
    WidgetAppText {
        objectName: "label"
        width: field.width
        horizontalAlignment: Text.AlignRight
        text: field.label
        opacity: field.labelVisible ? 1 : 0
        visible: field.label !== ""
        textStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12, Design.modern.styleSmall14)
        color: field.isError
            ? Design.configSwitch(Design.basic.colorErrorFF1E1E, Design.classic.colorErrorD15555, Design.modern.colorError7F0000)
            : Design.configSwitch(Design.basic.colorGeneral008D42, Design.classic.colorSecondary625225, Design.modern.colorBasicF0F0F0)
        Behavior on opacity { NumberAnimation { duration: 400 } }
    }
    TextInput {
        id: input
        objectName: "input"
        width: field.width
        font: field.textStyle.font
        color: field.textColor
        horizontalAlignment: TextInput.AlignHCenter
        inputMethodHints: Qt.ImhNoAutoUppercase
        cursorDelegate: Rectangle { width: 2; color: field.textColor; visible: input.activeFocus }
        onTextEdited: field.changed(text)

        WidgetAppText {
            objectName: "hint"
            anchors.fill: parent
            horizontalAlignment: Text.AlignHCenter
            visible: input.text === ""
            text: Design.isUpperCase ? field.hint.toUpperCase() : field.hint
            textStyle: field.hintStyle
            color: field.hintColor
        }
    }
    WidgetAppDivider {
        objectName: "underline"
        width: field.width
        thickness: 1
        margin: field.lineMargin
        color: field.underlineColor
    }
}
