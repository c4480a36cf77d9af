pragma ComponentBehavior: Bound

import QtQuick
import GuestScreen

// The open order: the coloured header with the title and the staff controls, the lines with their
// modifiers and the aligned price column, the promo block and the summary. After every new context
// the list follows its newest line.
Item {
    id: order
    objectName: "WidgetOrder"
    property bool showSettings: false
    // The colour behind the order, into which lines scrolled out at the top fade.
    property color groundColor: "transparent"
    signal tapSettings()
    signal tapDebug()

    // Where a role of the Part does not read on its ground (a dark text role on the dark theme's dark
    // panel), the preset's readable counterpart takes its place.
    QtObject {
        id: look
        readonly property color header: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155, Design.modern.colorGeneralFF6060)
        readonly property var titleStyle: Design.textSwitch(Design.basic.styleName40, Design.classic.styleName50, Design.modern.styleName42)
        readonly property color titleColor: UiTools.readableRole(Design.configSwitch("color101010", "colorBasic080808", "colorBasic202020"), look.header)
        readonly property color iconColor: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8, Design.modern.colorBasicF0F0F0)
        readonly property var productStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
        readonly property color productColor: UiTools.readableRole(Design.configSwitch("color101010", "colorBasicF8F8F8", "colorBasicF0F0F0"), order.groundColor)
        readonly property var modifierStyle: Design.textSwitch(Design.basic.styleGSmall2, Design.classic.styleSmall14, Design.modern.styleSmall14)
        readonly property color modifierColor: UiTools.readableRole(Design.configSwitch("colorDark606060", "colorDark808080", "colorBasic202020"), order.groundColor)
        readonly property color modifierPaidAmountColor: UiTools.readableRole(Design.configSwitch("colorDark606060", "colorTertiaryF4B500", "colorTertiaryFFEEB1"), order.groundColor)
        readonly property color modifierFreeAmountColor: UiTools.readableRole(Design.configSwitch("colorDark606060", "colorDark808080", "colorDark583030"), order.groundColor)
        readonly property var modifiersHeaderStyle: Design.textSwitch(Design.basic.styleGSmall2, Design.classic.styleSmall12, Design.modern.styleSmall12)
        readonly property color modifiersHeaderColor: UiTools.readableRole(Design.configSwitch("colorDark606060", "colorDark808080", "colorBasic202020"), order.groundColor)
        readonly property color modifiersRuleColor: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSecondary625225, Design.modern.colorBasic202020)
        readonly property real modifiersRuleThickness: Design.configSwitch(1.0, 1.5, 1.0)
        readonly property var promoLabelStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
        readonly property var promoFigureStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleTitle70, Design.modern.styleBasic60)
        readonly property color promotionsOn: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155, Design.modern.colorPlain000000)
        readonly property color promotionsOnText: UiTools.readableRole(Design.configSwitch("color101010", "colorBasic080808", "colorBasicF0F0F0"), look.promotionsOn)
        readonly property color promotionsOff: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSuperDark303030, Design.modern.colorDark583030)
        readonly property color promotionsOffText: UiTools.readableRole(Design.configSwitch("colorBasicF8F8F8", "colorBasicF8F8F8", "colorBasic202020"), look.promotionsOff)
        readonly property color bonusOn: Design.configSwitch(Design.basic.colorSecondaryFEC001, Design.classic.colorGeneralD1B155, Design.modern.colorSecondaryFFDC60)
        // The modern text is the preset's dark text colour: dark on the yellow box of the light theme,
        // light on the rust box of the dark one.
        // A brand's own colour for it wins.
        readonly property color bonusOnText: Design.buttonSecondaryTextColor !== undefined ? Design.buttonSecondaryTextColor
            : UiTools.readableRole(Design.configSwitch("color101010", "colorDark808080", "colorBasic202020"), look.bonusOn)
        readonly property color bonusOff: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSuperDark303030, Design.modern.colorDark583030)
        readonly property color bonusOffText: UiTools.readableRole(Design.configSwitch("colorPlainFFFFFF", "colorPlain000000", "colorPlain000000"), look.bonusOff)
    }

    WidgetOrderState {
        id: orderState
        priceStyle: look.productStyle
        modifierPriceStyle: look.modifierStyle
        onLinesApplied: lines.followNewestLine()
    }

    Rectangle {
        id: header
        objectName: "orderHeader"
        width: order.width
        height: DisplayScale.h(80)
        color: look.header

        WidgetAppText {
            objectName: "orderTitle"
            x: DisplayScale.w(20)
            anchors.verticalCenter: parent.verticalCenter
            width: (order.showSettings ? staff.x - DisplayScale.w(16) : parent.width - DisplayScale.w(20)) - x
            text: orderState.title
            textStyle: look.titleStyle
            color: look.titleColor
            wrapMode: Text.NoWrap
            elide: Text.ElideRight
        }
        Row {
            id: staff
            objectName: "staffControls"
            x: parent.width - width - DisplayScale.w(20)
            anchors.verticalCenter: parent.verticalCenter
            visible: order.showSettings
            spacing: DisplayScale.w(16)

            WidgetAppIcon {
                objectName: "debugIcon"
                asset: "assets/icons/debug.svg"
                color: look.iconColor
                tapAction: () => order.tapDebug()
            }
            WidgetAppIcon {
                objectName: "settingsIcon"
                asset: "assets/icons/settings.svg"
                color: look.iconColor
                tapAction: () => order.tapSettings()
            }
        }
    }

    Item {
        id: body
        x: DisplayScale.w(20)
        y: header.height + DisplayScale.h(20)
        width: order.width - x - DisplayScale.w(15)
        height: order.height - y - DisplayScale.h(20)

        ListView {
            id: lines
            objectName: "orderLines"
            width: body.width
            height: promo.y - DisplayScale.h(20)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            rightMargin: DisplayScale.w(5)
            model: orderState.lines
            delegate: lineDelegate
            // No current line: ListView's default highlight would glide after it whenever the list
            // estimates the first line's place anew (taller lines at the end of a long order move it
            // by thousands of pixels), and that unseen animation keeps the window drawing frames.
            currentIndex: -1
            // A layout change (the summary taking its height) keeps the newest line in sight, once the
            // list has its new size.
            onHeightChanged: keepEnd.restart()

            // Scrolls to the end of the list in 100 ms, so the line added last is in sight.
            function followNewestLine() {
                const from = contentY;
                positionViewAtEnd();
                const to = contentY;
                if (Math.abs(to - from) < 0.5)
                    return;
                contentY = from;
                follow.from = from;
                follow.to = to;
                follow.restart();
            }

            Timer {
                id: keepEnd
                interval: 0
                onTriggered: {
                    follow.stop();
                    lines.positionViewAtEnd();
                }
            }
            NumberAnimation {
                id: follow
                target: lines
                property: "contentY"
                duration: 100
                easing.type: Easing.InBounce
            }
        }

        // Lines scrolled out at the top fade into the ground, so no cut-off glyph stands there alone
        // (the descenders of a line just above the edge reach into the list).
        Rectangle {
            objectName: "orderListFade"
            width: lines.width
            height: DisplayScale.h(24)
            visible: !lines.atYBeginning
            gradient: Gradient {
                GradientStop { position: 0; color: order.groundColor }
                GradientStop { position: 0.25; color: order.groundColor }
                GradientStop { position: 1; color: Qt.rgba(order.groundColor.r, order.groundColor.g, order.groundColor.b, 0) }
            }
        }

        Row {
            id: promo
            objectName: "promoBlock"
            y: summary.y - DisplayScale.h(20) - (visible ? height : 0)
            width: body.width
            rightPadding: DisplayScale.w(5)
            spacing: DisplayScale.w(10)
            visible: orderState.showPromo
            readonly property real boxWidth: (width - rightPadding - (orderState.showBonus ? spacing : 0)) / (orderState.showBonus ? 2 : 1)

            Rectangle {
                objectName: "promotionsBox"
                width: promo.boxWidth
                height: DisplayScale.h(90)
                radius: 10
                color: orderState.promotionsHighlighted ? look.promotionsOn : look.promotionsOff
                readonly property color textColor: orderState.promotionsHighlighted ? look.promotionsOnText : look.promotionsOffText

                // Beside the figure, not under it: a long label wraps before it reaches the figure.
                WidgetAppText {
                    objectName: "promotionsLabel"
                    x: DisplayScale.w(15)
                    y: DisplayScale.h(10)
                    width: parent.width - 2 * x - promotionsCount.width - DisplayScale.w(10)
                    text: orderState.promotionsLabel
                    textStyle: look.promoLabelStyle
                    color: parent.textColor
                }
                WidgetAppText {
                    id: promotionsCount
                    objectName: "promotionsCount"
                    anchors.right: parent.right
                    anchors.rightMargin: DisplayScale.w(15)
                    anchors.bottom: parent.bottom
                    text: orderState.promotionsCount
                    textStyle: look.promoFigureStyle
                    color: parent.textColor
                    wrapMode: Text.NoWrap
                }
            }
            Rectangle {
                objectName: "bonusBox"
                visible: orderState.showBonus
                width: promo.boxWidth
                height: DisplayScale.h(90)
                radius: 10
                color: orderState.bonusHighlighted ? look.bonusOn : look.bonusOff
                readonly property color textColor: orderState.bonusHighlighted ? look.bonusOnText : look.bonusOffText

                WidgetAppText {
                    objectName: "bonusLabel"
                    x: DisplayScale.w(15)
                    y: DisplayScale.h(10)
                    width: parent.width - 2 * x - bonusCounter.width - DisplayScale.w(10)
                    text: orderState.bonusLabel
                    textStyle: look.promoLabelStyle
                    color: parent.textColor
                }
                WidgetAnimatedCounter {
                    id: bonusCounter
                    objectName: "bonusCounter"
                    anchors.right: parent.right
                    anchors.rightMargin: DisplayScale.w(15)
                    anchors.bottom: parent.bottom
                    value: orderState.bonusPoints
                    orderKey: orderState.orderKey
                    prefix: orderState.bonusPrefix
                    separator: " "
                    textStyle: look.promoFigureStyle
                    color: parent.textColor
                }
            }
        }

        WidgetOrderSummary {
            id: summary
            groundColor: order.groundColor
            width: body.width
            y: body.height - height
        }
    }

    Component {
        id: lineDelegate

        // One order line: its rows top to bottom, the gap under it and the divider to the next line.
        Item {
            id: line
            required property var parts
            required property bool isLast
            required property int bottomGap
            width: lines.width - lines.rightMargin
            height: rows.height + DisplayScale.h(bottomGap) + divider.height

            Column {
                id: rows
                width: line.width

                Repeater {
                    model: line.parts
                    delegate: Item {
                        id: part
                        required property var modelData
                        readonly property string kind: modelData.kind
                        readonly property bool isModifier: kind === "modifier"
                        readonly property var textStyle: isModifier ? look.modifierStyle : look.productStyle
                        readonly property color textColor: isModifier ? look.modifierColor : look.productColor
                        readonly property color amountColor: !isModifier ? look.productColor
                            : modelData.paid ? look.modifierPaidAmountColor : look.modifierFreeAmountColor
                        readonly property real gap: DisplayScale.w(10)
                        readonly property real topGap: DisplayScale.h(modelData.gapAbove)
                        x: DisplayScale.w(modelData.indent)
                        width: line.width - x
                        height: topGap + (kind === "divider" ? rule.height
                                       : kind === "modifiersHeader" ? headerTitle.height
                                       : Math.max(name.height, price.height))

                        WidgetAppDivider {
                            id: rule
                            y: part.topGap
                            width: part.width
                            visible: part.kind === "divider"
                        }

                        // "Добавки" and a rule across the rest of the row, on one bottom edge.
                        WidgetAppText {
                            id: headerTitle
                            y: part.topGap
                            visible: part.kind === "modifiersHeader"
                            text: visible ? part.modelData.name : ""
                            textStyle: look.modifiersHeaderStyle
                            color: look.modifiersHeaderColor
                            wrapMode: Text.NoWrap
                        }
                        WidgetAppDivider {
                            visible: headerTitle.visible
                            x: headerTitle.width + DisplayScale.h(30)
                            y: part.topGap + headerTitle.baselineOffset - height
                            width: part.width - x
                            color: look.modifiersRuleColor
                            thickness: look.modifiersRuleThickness
                        }

                        // A product or a modifier: the name over the free width, then quantity and price.
                        WidgetAppText {
                            id: name
                            objectName: "name"
                            y: part.topGap
                            visible: part.kind === "product" || part.isModifier
                            width: part.width - (part.modelData.hasPrice ? quantity.width + price.width + 2 * part.gap : 0)
                            text: visible ? part.modelData.name : ""
                            textStyle: part.textStyle
                            color: part.textColor
                        }
                        WidgetAppText {
                            id: quantity
                            objectName: "quantity"
                            y: part.topGap
                            visible: name.visible && part.modelData.hasPrice && text !== ""
                            x: price.x - part.gap - width
                            text: part.modelData.quantity
                            textStyle: part.textStyle
                            color: part.textColor
                            wrapMode: Text.NoWrap
                        }
                        Row {
                            id: price
                            objectName: "price"
                            y: part.topGap
                            visible: name.visible && part.modelData.hasPrice
                            x: part.width - width
                            width: orderState.priceWidth
                            layoutDirection: Qt.RightToLeft

                            WidgetAppText {
                                text: orderState.currency
                                textStyle: part.textStyle
                                color: part.amountColor
                                wrapMode: Text.NoWrap
                            }
                            WidgetAppText {
                                objectName: "amount"
                                text: part.modelData.amount
                                textStyle: part.textStyle
                                color: part.amountColor
                                wrapMode: Text.NoWrap
                            }
                        }
                    }
                }
            }
            WidgetAppDivider {
                id: divider
                anchors.bottom: parent.bottom
                width: parent.width
                visible: !line.isLast
                height: visible ? implicitHeight : 0
            }
        }
    }
}
