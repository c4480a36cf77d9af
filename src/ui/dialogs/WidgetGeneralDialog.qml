import QtQuick
import GuestScreen

// The frame of every dialog: a dimmed backdrop and a rounded panel that scrolls its content when it
// is taller than the screen. Cancelable dialogs close on the backdrop and on the close icon.
Item {
    id: dialog
    objectName: "WidgetGeneralDialog"
    property int routeId
    property string name
    property bool isCancelable: true
    property url contentSource
    property var contentProperties: ({})
    readonly property real padding: DisplayScale.h(40)
    readonly property real maxPanelHeight: height - DisplayScale.h(84)
    readonly property Item content: body.item as Item

    opacity: 0
    Component.onCompleted: {
        body.setSource(contentSource, Object.assign({ "routeId": routeId }, contentProperties));
        opacity = 1;
    }
    Behavior on opacity { NumberAnimation { duration: 200 } }

    DialogBarrier {
        objectName: "WidgetGeneralDialog_background"
        anchors.fill: parent
        Accessible.name: dialog.name

        MouseArea {
            anchors.fill: parent
            onClicked: Navigator.cancel(dialog.routeId)
        }
    }
    Rectangle {
        id: panel
        objectName: "panel"
        anchors.centerIn: parent
        radius: 20
        color: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                                   Design.isLight ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
        width: Math.min(body.width + 2 * dialog.padding, dialog.width)
        height: Math.min(body.height + 2 * dialog.padding, dialog.maxPanelHeight)
        clip: true

        MouseArea {
            anchors.fill: parent
        }
        Flickable {
            objectName: "scroll"
            anchors.fill: parent
            anchors.margins: dialog.padding
            contentWidth: body.width
            contentHeight: body.height
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            Loader {
                id: body
            }
        }
        WidgetAppIcon {
            objectName: "WidgetGeneralDialog_Close"
            visible: dialog.isCancelable
            asset: "assets/icons/close.32.svg"
            // Drawn in the panel's text colour, so it shows on the dark modern panel too.
            color: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                       Design.isLight ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
            // Scaled with the screen like the title beside it, so the two stay apart.
            size: DisplayScale.f(32)
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: DisplayScale.h(20)
            anchors.rightMargin: DisplayScale.w(20)
            tapAction: () => Navigator.cancel(dialog.routeId)
        }
    }
    DebugOverlay {
        anchors.fill: parent
    }
}
