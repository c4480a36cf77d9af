import QtQuick
import GuestScreen

// A labelled text field of the diagnostics screens: white 24 px text over a white underline that
// turns red while the field has focus. `edited` reports every change the user makes.
Column {
    id: field
    property string label
    property string text
    property string hint
    property bool obscured: false
    property bool multiline: false
    property int inputMethodHints: Qt.ImhNone
    property var validator: null
    property int textSize: 24
    readonly property bool hasFocus: line.activeFocus || lines.activeFocus
    signal edited(string text)
    spacing: 2

    Text {
        visible: field.label !== ""
        text: field.label
        color: "white"
        font.family: DebugLook.font
        font.pixelSize: 14
    }
    Item {
        width: field.width
        height: field.multiline ? lines.height : line.height

        TextInput {
            id: line
            objectName: "input"
            visible: !field.multiline
            width: parent.width
            text: field.text
            color: "white"
            font.family: DebugLook.font
            font.pixelSize: field.textSize
            font.weight: Font.Medium
            clip: true
            echoMode: field.obscured ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            inputMethodHints: field.inputMethodHints
            validator: field.validator
            onTextEdited: field.edited(text)
        }
        // Up to five lines, then it scrolls.
        TextEdit {
            id: lines
            objectName: "multilineInput"
            visible: field.multiline
            width: parent.width
            height: Math.min(contentHeight, 5 * font.pixelSize * 1.3)
            text: field.text
            color: "white"
            wrapMode: TextEdit.WrapAnywhere
            font.family: DebugLook.font
            font.pixelSize: field.textSize
            font.weight: Font.Medium
            clip: true
            onTextChanged: if (activeFocus) field.edited(text)
        }
        Text {
            visible: field.hint !== "" && field.text === "" && !field.hasFocus
            text: field.hint
            color: Qt.rgba(1, 1, 1, 0.38)
            font.family: DebugLook.font
            font.pixelSize: 18
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    Rectangle {
        width: field.width
        height: field.hasFocus ? 2 : 1
        // Under one, the software renderer repaints this thin line whenever the screen under it is
        // redrawn; an opaque line scrolled off the pixel grid is painted over instead.
        opacity: 0.99
        color: field.hasFocus ? DebugLook.accent : "white"
    }
}
