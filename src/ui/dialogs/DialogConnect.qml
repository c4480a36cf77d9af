import QtQuick
import GuestScreen

// The pairing dialog: title, message, the code field (typed, or filled by a QR scanner that types)
// and the button. The field has the keyboard as soon as the dialog opens.
Column {
    id: dialogConnect
    objectName: "DialogConnect"
    property int routeId
    readonly property alias controller: connectState
    width: Math.min(Math.max(DisplayScale.w(350), title.implicitWidth, message.implicitWidth), DisplayScale.w(560))
    spacing: DisplayScale.h(10)

    DialogConnectState {
        id: connectState
        routeId: dialogConnect.routeId
    }
    Component.onCompleted: field.focusInput()

    DialogTitle {
        id: title
        objectName: "connectTitle"
        width: parent.width
        text: Design.titles.dialogConnectTitle
    }
    DialogMessage {
        id: message
        objectName: "connectMessage"
        width: parent.width
        text: Design.texts.dialogConnectMessage
    }
    Item {
        width: 1
        height: DisplayScale.h(10)
    }
    WidgetAppField {
        id: field
        objectName: "codeField"
        width: parent.width
        hint: Design.texts.dialogConnectFieldHint
        label: Design.texts.dialogConnectErrorCode
        showLabel: connectState.isErrorCode
        isError: connectState.isErrorCode
        onChanged: text => connectState.code = text
    }
    Item {
        width: 1
        height: DisplayScale.h(20)
    }
    WidgetAppButton {
        objectName: "connectButton"
        width: parent.width
        text: Design.texts.dialogConnectButton
        isEnabled: connectState.canSubmit
        tapAction: () => {
            field.releaseFocus();
            connectState.onButtonTap();
        }
    }
}
