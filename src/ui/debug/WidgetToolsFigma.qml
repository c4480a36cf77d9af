import QtQuick
import GuestScreen

// Wraps the pages. While the mock-up overlay is on, the pages are laid out in a phone-sized column
// with the design's picture laid semi-transparently over them, and a red control panel below.
Item {
    id: wrapper
    objectName: "WidgetToolsFigma"
    default property alias content: page.data

    WidgetToolsFigmaState {
        id: figma
    }
    Item {
        id: stack
        width: wrapper.width
        height: wrapper.height - (figma.isEnabled && figma.isPanelShown ? panel.height : 0)
        clip: figma.isEnabled

        Item {
            id: page
            objectName: "figmaPage"
            width: figma.isEnabled ? 390 : stack.width
            height: stack.height
            x: (stack.width - width) / 2
        }
        // Ignores touches: the page below stays usable.
        Image {
            objectName: "figmaImage"
            visible: figma.isEnabled && figma.hasImage
            source: visible ? figma.imageSource : ""
            width: 430
            fillMode: Image.PreserveAspectFit
            anchors.horizontalCenter: parent.horizontalCenter
            y: figma.topOffset
            opacity: figma.alpha
        }
        DebugIconButton {
            objectName: "figmaShowPanel"
            visible: figma.isEnabled && !figma.isPanelShown
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: 10
            color: DebugLook.accent
            asset: "assets/icons/arrow_up.svg"
            onClicked: figma.isPanelShown = true
        }
    }
    Rectangle {
        id: panel
        objectName: "figmaPanel"
        visible: figma.isEnabled && figma.isPanelShown
        y: stack.height
        width: wrapper.width
        height: Math.max(controls.visible ? controls.height : 0, 120)
        color: DebugLook.accent
        onHeightChanged: figma.panelHeight = height

        WidgetAppProgressIndicator {
            visible: figma.isLoading
            anchors.horizontalCenter: parent.horizontalCenter
            y: 60
        }
        Text {
            objectName: "figmaError"
            visible: !figma.isLoading && !figma.hasImage
            anchors.centerIn: parent
            width: parent.width - 40
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: figma.errorText
            color: "white"
            font.family: DebugLook.font
            font.pixelSize: 16
        }
        Column {
            id: controls
            visible: !figma.isLoading && figma.hasImage
            x: 10
            width: parent.width - 20

            Item {
                width: parent.width
                height: 40
                DebugIconButton {
                    objectName: "figmaHidePanel"
                    anchors.right: parent.right
                    framed: false
                    asset: "assets/icons/arrow_down.svg"
                    onClicked: figma.isPanelShown = false
                }
            }
            Row {
                spacing: 8
                Text {
                    width: 90
                    anchors.verticalCenter: parent.verticalCenter
                    text: "top offset"
                    color: "white"
                    font.family: DebugLook.font
                }
                FigmaNudgeButton {
                    objectName: "figmaMinus"
                    label: "−"
                    onPressedChanged: pressed ? figma.pressStart(false) : figma.pressEnd()
                }
                DebugSlider {
                    width: controls.width - 90 - 2 * 40 - 3 * 8
                    anchors.verticalCenter: parent.verticalCenter
                    from: -2000
                    to: 4000
                    value: figma.topOffset
                    onMoved: value => figma.topOffset = value
                }
                FigmaNudgeButton {
                    objectName: "figmaPlus"
                    label: "+"
                    onPressedChanged: pressed ? figma.pressStart(true) : figma.pressEnd()
                }
            }
            Row {
                spacing: 8
                Text {
                    width: 90
                    anchors.verticalCenter: parent.verticalCenter
                    text: "alpha " + figma.alpha.toFixed(2)
                    color: "white"
                    font.family: DebugLook.font
                }
                DebugSlider {
                    width: controls.width - 90 - 8
                    anchors.verticalCenter: parent.verticalCenter
                    stepSize: 0.01
                    value: figma.alpha
                    onMoved: value => figma.alpha = value
                }
            }
            Item { width: 1; height: 30 }
        }
    }
}
