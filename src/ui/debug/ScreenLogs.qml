import QtQuick
import GuestScreen

// The log viewer: tools row, tag chips and the entries, newest first. A tap opens an entry (and a
// request's code, headers and body); a long press copies it.
// An entry's details are a component loaded inside the entry's delegate: Qt 6.4 cannot load it as a
// bound component, so the delegates' outer names stay unqualified.
// qmllint disable unqualified
Rectangle {
    id: screen
    objectName: "ScreenLogs"
    property int routeId
    property var tags: []
    color: "black"

    ScreenLogsState {
        id: logs
        tags: screen.tags
    }
    Component.onCompleted: Qt.callLater(logs.onFirstFrame) // qmllint disable type

    Column {
        id: head
        x: 10
        y: 10
        width: parent.width - 20
        spacing: 10

        Item { width: 1; height: 0 }
        Row {
            width: parent.width
            spacing: 8
            DebugIconButton {
                objectName: "back"
                asset: "assets/icons/back.svg"
                onClicked: Navigator.pop()
            }
            DebugIconButton {
                objectName: "export"
                asset: "assets/icons/upload.svg"
                onClicked: saveDialog.open()
            }
            DebugField {
                objectName: "search"
                width: parent.width - 2 * (40 + parent.spacing)
                hint: "Поиск"
                onEdited: text => logs.searchText = text
            }
        }
        Flow {
            objectName: "chips"
            width: parent.width
            spacing: 4
            Repeater {
                model: logs.chips
                delegate: DebugChip {
                    required property var modelData
                    objectName: "tag_" + modelData.tag
                    text: modelData.tag
                    borderWidth: 2
                    fill: modelData.state === "shown" ? DebugLook.shown
                        : modelData.state === "hidden" ? DebugLook.accent : "transparent"
                    onClicked: logs.tapTag(modelData.tag)
                    onPressAndHold: logs.longPressTag(modelData.tag)
                }
            }
        }
    }
    ListView {
        id: list
        objectName: "entries"
        x: 10
        anchors.top: head.bottom
        anchors.topMargin: 10
        anchors.bottom: parent.bottom
        width: parent.width - 20
        clip: true
        model: logs
        // No current entry: ListView's default highlight would glide after it whenever the list
        // estimates the first entry's place anew (entries of different heights, scrolled far down or
        // one opened), and that unseen animation keeps the window drawing frames.
        currentIndex: -1
        delegate: Column {
            id: entry
            required property int index
            required property string dateText
            required property string body
            required property color levelColor
            required property color bodyColor
            required property bool isTitle
            required property bool isExpanded
            required property bool hasDetails
            width: list.width
            topPadding: 12

            Row {
                visible: entry.isExpanded
                anchors.right: parent.right
                spacing: 8
                DebugChip {
                    text: "Копировать"
                    onClicked: logs.copy(entry.index)
                }
                DebugChip {
                    text: "Отправить"
                    onClicked: logs.share(entry.index)
                }
            }
            Row {
                width: entry.width
                spacing: 6
                Text {
                    id: time
                    text: entry.dateText
                    color: entry.levelColor
                    font.family: DebugLook.font
                    font.pixelSize: 14
                }
                Text {
                    width: entry.width - time.width - 6
                    text: entry.body
                    textFormat: Text.RichText
                    wrapMode: Text.WrapAnywhere
                    maximumLineCount: entry.isExpanded ? 1000 : 6
                    color: entry.bodyColor
                    font.family: DebugLook.font
                    font.pixelSize: 14
                    font.bold: entry.isTitle

                    MouseArea {
                        anchors.fill: parent
                        onClicked: logs.toggleExpanded(entry.index)
                        onPressAndHold: logs.copy(entry.index)
                    }
                }
            }
            Loader {
                active: entry.hasDetails
                width: entry.width
                sourceComponent: Rectangle {
                    width: entry.width
                    height: details.height + 16
                    color: "transparent"
                    border.color: Qt.rgba(1, 1, 1, 0.24)
                    radius: 4
                    WidgetDebugData {
                        id: details
                        x: 8
                        y: 8
                        width: parent.width - 16
                        payload: logs.details(entry.index)
                        searchText: logs.searchText
                        keyFontSize: 14
                        valueFontSize: 14
                    }
                }
            }
        }
    }
    // The save dialog of the export: the folder and the name the program chose, not editable.
    Rectangle {
        id: saveDialog
        objectName: "saveDialog"
        anchors.fill: parent
        visible: false
        color: Qt.rgba(0, 0, 0, 0.7)
        function open() {
            visible = true;
        }
        MouseArea {
            anchors.fill: parent
            onClicked: saveDialog.visible = false
        }
        Rectangle {
            anchors.centerIn: parent
            width: Math.min(parent.width - 40, 700)
            height: dialogColumn.height + 40
            color: DebugLook.background
            radius: 8
            MouseArea { anchors.fill: parent }
            Column {
                id: dialogColumn
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 12
                Text {
                    text: "Please select an output file:"
                    color: "white"
                    font.family: DebugLook.font
                    font.pixelSize: 18
                }
                Text {
                    objectName: "exportPath"
                    width: parent.width
                    text: logs.exportPath
                    wrapMode: Text.WrapAnywhere
                    color: "white"
                    font.family: DebugLook.font
                    font.pixelSize: 16
                }
                Row {
                    spacing: 16
                    DebugTextButton {
                        text: "Cancel"
                        onClicked: saveDialog.visible = false
                    }
                    DebugTextButton {
                        objectName: "save"
                        text: "Save"
                        onClicked: {
                            if (logs.exportLogs())
                                saveDialog.visible = false;
                        }
                    }
                }
            }
        }
    }
}
