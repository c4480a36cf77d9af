import QtQuick
import GuestScreen

// A titled block of the debug screen: title, a faint line, the content on a faint fill, a line.
Column {
    id: section
    property string title
    default property alias content: body.data

    Text {
        x: 20
        bottomPadding: 6
        text: section.title
        color: "white"
        font.family: DebugLook.font
        font.pixelSize: 18
    }
    Rectangle {
        width: section.width
        height: 1
        color: DebugLook.line
    }
    Rectangle {
        width: section.width
        height: body.height + 12
        color: DebugLook.sectionFill

        Column {
            id: body
            x: 20
            y: 6
            width: parent.width - 40
            spacing: 6
        }
    }
    Rectangle {
        width: section.width
        height: 1
        color: DebugLook.line
    }
}
