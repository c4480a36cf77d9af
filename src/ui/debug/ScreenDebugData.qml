import QtQuick
import GuestScreen

// One debug payload full-screen: its name, export and search, and the tree.
Rectangle {
    id: screen
    objectName: "ScreenDebugData"
    property int routeId
    property var payload
    property string searchText
    color: "black"

    Column {
        id: head
        x: 20
        y: 10
        width: parent.width - 40
        spacing: 5

        Row {
            width: parent.width
            spacing: 40
            DebugIconButton {
                id: back
                objectName: "back"
                framed: false
                asset: "assets/icons/back.svg"
                onClicked: Navigator.pop()
            }
            Text {
                width: parent.width - back.width - parent.spacing
                anchors.verticalCenter: back.verticalCenter
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
                text: tree.model.name
                color: "white"
                font.family: DebugLook.font
                font.pixelSize: 20
            }
        }
        Row {
            width: parent.width
            spacing: 8
            leftPadding: 8
            DebugIconButton {
                objectName: "export"
                asset: "assets/icons/upload.svg"
                onClicked: tree.model.exportAndShare()
            }
            DebugField {
                objectName: "search"
                width: parent.width - 40 - 2 * parent.spacing
                hint: "Поиск"
                onEdited: text => screen.searchText = text.toLowerCase()
            }
        }
    }
    Flickable {
        objectName: "scroll"
        x: 20
        anchors.top: head.bottom
        anchors.topMargin: 20
        anchors.bottom: parent.bottom
        width: parent.width - 40
        contentHeight: tree.height
        clip: true

        WidgetDebugData {
            id: tree
            width: parent.width
            payload: screen.payload
            searchText: screen.searchText
            keyFontSize: 20
            valueFontSize: 16
        }
    }
}
