import QtQuick
import GuestScreen

// The identified client's panel: picture, greeting and name, the point balance when the programme
// earns points, and under a divider the terminal's message or the recommendations title.
Item {
    id: client
    objectName: "WidgetClient"
    implicitHeight: clientState.shown ? DisplayScale.h(clientState.panelHeight) : 0
    visible: clientState.shown

    WidgetClientState {
        id: clientState
    }
    QtObject {
        id: look
        readonly property real paddingX: DisplayScale.w(20)
        readonly property real paddingY: DisplayScale.h(20)
        readonly property real pictureSize: DisplayScale.f(50)
        readonly property real pointsMinWidth: DisplayScale.w(100)
        readonly property color panel: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorPlain000000,
                                                           Design.modern.colorPlain000000)
        // Modern's own choice (colorBasic202020) is dark on its black panel in either theme; its
        // lightest role turns dark together with the panel instead.
        readonly property color text: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicF8F8F8,
                                                          Design.modern.colorBasicF0F0F0)
        // Light on the black panels of classic and modern, as the anonymous panel's texts.
        readonly property color message: Design.configSwitch(Design.basic.colorPlain000000, Design.classic.colorBasicF8F8F8,
                                                             Design.modern.colorBasicF0F0F0)
        readonly property var smallStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12,
                                                            Design.modern.styleSmall12)
        readonly property var nameStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50,
                                                           Design.modern.styleName42)
        readonly property var messageStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                                              Design.modern.styleMedium20)
    }

    Rectangle {
        id: panel
        anchors.fill: parent
        radius: 10
        color: look.panel

        Row {
            id: top
            objectName: "topRow"
            x: look.paddingX
            y: look.paddingY
            width: parent.width - 2 * look.paddingX
            height: Math.max(picture.height, greeting.implicitHeight, points.implicitHeight)

            Item { width: DisplayScale.w(5); height: 1 }
            WidgetProfileImage {
                id: picture
                size: look.pictureSize
                cornerColor: look.panel
            }
            Item { width: DisplayScale.w(20); height: 1 }
            Column {
                id: greeting
                width: top.width - x - (points.visible ? points.width + DisplayScale.w(60) + divider.width : 0)
                Item { width: 1; height: DisplayScale.h(3) }
                WidgetAppText {
                    objectName: "greeting"
                    width: parent.width
                    text: clientState.greeting
                    textStyle: look.smallStyle
                    color: look.text
                }
                Item { width: 1; height: DisplayScale.h(6) }
                WidgetAppText {
                    objectName: "name"
                    width: parent.width
                    text: clientState.name
                    textStyle: look.nameStyle
                    color: look.text
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            Item { width: DisplayScale.w(30); height: 1; visible: points.visible }
            WidgetAppDivider {
                id: divider
                isVertical: true
                height: top.height
                visible: points.visible
            }
            Item { width: DisplayScale.w(30); height: 1; visible: points.visible }
            Column {
                id: points
                objectName: "points"
                visible: clientState.showPoints
                width: Math.max(look.pointsMinWidth, pointsLabel.implicitWidth, pointsFigure.implicitWidth)
                Item { width: 1; height: DisplayScale.h(3) }
                WidgetAppText {
                    id: pointsLabel
                    width: parent.width
                    text: clientState.pointsLabel
                    textStyle: look.smallStyle
                    color: look.text
                    wrapMode: Text.NoWrap
                    horizontalAlignment: Text.AlignHCenter
                }
                Item { width: 1; height: DisplayScale.h(6) }
                WidgetAppText {
                    id: pointsFigure
                    objectName: "pointsTotal"
                    width: parent.width
                    text: clientState.pointsText
                    textStyle: look.nameStyle
                    color: look.text
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    horizontalAlignment: Text.AlignHCenter
                }
            }
        }
        Item {
            objectName: "messageBlock"
            visible: clientState.message !== ""
            x: look.paddingX
            y: top.y + top.height + DisplayScale.h(20)
            width: top.width
            height: parent.height - y - look.paddingY

            WidgetAppDivider {
                id: messageDivider
                width: parent.width
            }
            WidgetAppText {
                objectName: "message"
                y: messageDivider.height + DisplayScale.h(20)
                width: parent.width
                height: parent.height - y
                text: clientState.message
                textStyle: look.messageStyle
                color: look.message
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
