pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// A debug payload as a tree: each entry's key, then its values; a tap on a list's name expands it.
// Search occurrences are on red; a key whose values hold the search text is highlighted as a whole.
Column {
    id: tree
    property var payload
    property string searchText
    property int keyFontSize: 20
    property int valueFontSize: 16
    readonly property alias model: treeState

    WidgetDebugDataState {
        id: treeState
        payload: tree.payload
        searchText: tree.searchText
    }
    Repeater {
        model: treeState
        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property string text
            required property int depth
            required property string keyState
            required property bool opensFrame
            required property int closesFrames
            readonly property real indent: depth * 3
            width: tree.width
            height: body.height + (kind === "key" && index > 0 ? 20 : 0) + (opensFrame ? 3 : 0) + closesFrames * 3

            // The frames of the expanded lists around this row: 2 px borders, 1 px padding.
            Repeater {
                model: row.depth
                delegate: Rectangle {
                    id: frame
                    required property int index
                    x: index * 3
                    y: 0
                    width: row.width - 2 * index * 3
                    height: row.height
                    color: "transparent"
                    Rectangle { width: 2; height: parent.height; color: Qt.rgba(1, 1, 1, 0.12) }
                    Rectangle { x: parent.width - 2; width: 2; height: parent.height; color: Qt.rgba(1, 1, 1, 0.12) }
                    Rectangle {
                        visible: row.opensFrame && frame.index === row.depth - 1
                        width: parent.width
                        height: 2
                        color: Qt.rgba(1, 1, 1, 0.12)
                    }
                    Rectangle {
                        visible: row.depth - frame.index <= row.closesFrames
                        y: parent.height - 2 - (row.depth - 1 - frame.index) * 3
                        width: parent.width
                        height: 2
                        color: Qt.rgba(1, 1, 1, 0.12)
                    }
                }
            }
            Rectangle {
                id: body
                x: row.indent
                y: (row.kind === "key" && row.index > 0 ? 20 : 0) + (row.opensFrame ? 3 : 0)
                width: row.kind === "key" ? label.implicitWidth + 8 : row.width - 2 * row.indent
                height: label.height + (row.kind === "key" ? 14 : 2)
                radius: 4
                color: row.kind === "key" && row.keyState === "valueMatch" ? Qt.rgba(0.957, 0.263, 0.212, 0.3) : "transparent"

                TextEdit {
                    id: label
                    x: 4
                    y: 4
                    width: row.kind === "key" ? implicitWidth : parent.width - 8
                    text: row.text
                    textFormat: TextEdit.RichText
                    readOnly: true
                    selectByMouse: row.kind === "simple"
                    wrapMode: row.kind === "key" ? TextEdit.NoWrap : TextEdit.WrapAnywhere
                    font.family: DebugLook.font
                    font.pixelSize: row.kind === "key" ? tree.keyFontSize : tree.valueFontSize
                    color: row.kind === "key" ? (row.keyState === "valueMatch" ? Qt.rgba(0.957, 0.263, 0.212, 0.8) : "white")
                        : row.kind === "list" ? Qt.rgba(1, 0.922, 0.231, 0.8) : Qt.rgba(1, 1, 1, 0.54)
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: row.kind === "list"
                    onClicked: treeState.toggle(row.index)
                }
            }
        }
    }
}
