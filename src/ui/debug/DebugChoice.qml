pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// A caption and a row of chips; the chosen one is red.
Column {
    id: choice
    property string caption
    property var chips: []
    property string chosen
    signal choose(string chip)
    spacing: 6

    Text {
        text: choice.caption
        color: "white"
        font.family: DebugLook.font
        font.pixelSize: 14
    }
    Flow {
        width: choice.width
        spacing: 8

        Repeater {
            model: choice.chips
            delegate: DebugChip {
                required property string modelData
                objectName: "chip_" + modelData
                text: modelData
                fill: modelData === choice.chosen ? DebugLook.accent : "transparent"
                onClicked: choice.choose(modelData)
            }
        }
    }
}
