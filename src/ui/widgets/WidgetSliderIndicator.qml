pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// A carousel's page indicator: nothing for one page, a dot per page for two to five, the counter
// "3 / 8" for six or more. Sizes are not scaled; the counter's styles are the preset's own.
Item {
    id: indicator
    objectName: "WidgetSliderIndicator"
    property alias count: indicatorState.count
    property alias currentIndex: indicatorState.currentIndex
    readonly property alias kind: indicatorState.kind
    implicitWidth: kind === WidgetSliderIndicatorState.Dots ? dots.width
                 : kind === WidgetSliderIndicatorState.Counter ? counter.width : 0
    implicitHeight: kind === WidgetSliderIndicatorState.Dots ? dots.height
                  : kind === WidgetSliderIndicatorState.Counter ? counter.height : 0

    WidgetSliderIndicatorState {
        id: indicatorState
    }
    QtObject {
        id: look
        readonly property color box: Design.configSwitch(Design.isDark ? Design.basic.colorBasicF8F8F8 : Design.basic.color101010,
                                                         Design.classic.colorBasic080808,
                                                         Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorPlain000000)
        readonly property real capsuleRadius: Design.configSwitch(12, 0, 0)
        readonly property color currentDot: Design.configSwitch(Design.basic.colorSecondaryFEC001, Design.classic.colorGeneralD1B155,
                                                                Design.modern.colorSecondaryFFDC60)
        readonly property real otherDotSize: Design.configSwitch(10, 10, 6)
        readonly property color classicDot: Design.classic.colorBasicD8D8D8
        readonly property color otherDotFill: Design.configSwitch("transparent", Qt.rgba(classicDot.r, classicDot.g, classicDot.b, 102 / 255),
                                                                  "transparent")
        readonly property real otherDotBorder: Design.configSwitch(1.5, 0, 2)
        readonly property color otherDotBorderColor: Design.configSwitch(Design.isDark ? Design.basic.colorLight202020 : Design.basic.colorSecondaryFEC001,
                                                                         "transparent",
                                                                         Design.isDark ? Design.modern.colorBasic202020 : Design.modern.colorBasicD0D0D0)
        readonly property var counterStyle: Design.configSwitch(Design.isDark ? Design.basic.styleSmall14 : Design.basic.styleSmall12,
                                                                Design.classic.styleSmall12, Design.modern.styleSmall14)
        readonly property color counterText: Design.configSwitch(Design.isDark ? Design.basic.colorLight202020 : Design.basic.colorPlainFFFFFF,
                                                                 Design.classic.colorBasicF8F8F8,
                                                                 Design.isDark ? Design.modern.colorBasic202020 : Design.modern.colorBasicF0F0F0)
        readonly property int counterWeight: Design.configSwitch(-1, -1, 700)
        // In pixels: modern sets its counter solid.
        readonly property real counterLineHeight: Design.configSwitch(counterStyle.lineHeight, counterStyle.lineHeight, 1.0) * counterStyle.pixelSize
    }

    Rectangle {
        id: dots
        objectName: "dots"
        visible: indicator.kind === WidgetSliderIndicatorState.Dots
        width: row.width + 10
        height: row.height + 10
        radius: look.capsuleRadius
        color: look.box

        Row {
            id: row
            anchors.centerIn: parent
            spacing: 5
            Repeater {
                model: dots.visible ? indicator.count : 0
                Rectangle {
                    required property int index
                    readonly property bool current: index === indicator.currentIndex
                    anchors.verticalCenter: parent.verticalCenter
                    width: current ? 10 : look.otherDotSize
                    height: width
                    radius: width / 2
                    color: current ? look.currentDot : look.otherDotFill
                    border.width: current ? 0 : look.otherDotBorder
                    border.color: look.otherDotBorderColor
                }
            }
        }
    }
    Rectangle {
        id: counter
        objectName: "counter"
        visible: indicator.kind === WidgetSliderIndicatorState.Counter
        width: 50
        height: 20
        radius: 12
        color: look.box

        WidgetAppText {
            anchors.centerIn: parent
            text: indicatorState.counterText
            textStyle: look.counterStyle
            weight: look.counterWeight
            lineHeight: look.counterLineHeight
            color: look.counterText
            wrapMode: Text.NoWrap
        }
    }
}
