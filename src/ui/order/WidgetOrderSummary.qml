import QtQuick
import GuestScreen

// The order's cost, discount, points written off and the total to pay, with dividers between them.
// Discount and total count to a new figure.
Column {
    id: summary
    objectName: "WidgetOrderSummary"
    // The colour behind the summary, on which its texts must read.
    property color groundColor: "transparent"

    WidgetOrderSummaryState {
        id: summaryState
    }
    QtObject {
        id: look
        readonly property var labelStyle: Design.textSwitch(Design.basic.styleSmall14, Design.classic.styleSmall14, Design.modern.styleSmall14)
        // Classic: the light text role; its dark role is the panel's own colour.
        readonly property color label: UiTools.readableRole(Design.configSwitch("colorPlain000000", "colorBasicF8F8F8", "colorBasicF0F0F0"), summary.groundColor)
        readonly property color cost: UiTools.readableRole(Design.configSwitch("color101010", "colorBasicF8F8F8", "colorBasicF0F0F0"), summary.groundColor)
        readonly property color highlight: UiTools.readableRole(Design.configSwitch("colorGreen43AF00", "colorSecondary625225",
                                                               Design.isDark ? "colorBasicF0F0F0" : "colorSecondaryFFDC60"), summary.groundColor)
        readonly property color dim: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorDark808080,
                                                         Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorDark583030)
        readonly property color rule: Design.configSwitch(Design.basic.colorBasicD8D8D8, Design.classic.colorSecondary625225,
                                                          Design.isDark ? Design.modern.colorBasicF0F0F0 : Design.modern.colorBasic202020)
        readonly property var totalLabelStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20, Design.modern.styleMedium20)
        readonly property var totalStyle: Design.textSwitch(Design.basic.styleBasic60, Design.classic.styleBasic60, Design.modern.styleBasic60)
        readonly property color total: UiTools.readableRole(Design.configSwitch("colorPlain000000", "colorSecondary625225",
                                                           Design.isDark ? "colorBasicF0F0F0" : "colorSecondaryFFDC60"), summary.groundColor)
    }
    // A label over the free width and its figure at the right, at least 20 high.
    component SummaryRow: Item {
        id: summaryRow
        property alias label: labelText.text
        property alias labelStyle: labelText.textStyle
        property alias labelColor: labelText.color
        default property alias figure: figureRow.data
        width: parent ? parent.width : 0
        height: Math.max(DisplayScale.h(20), labelText.height, figureRow.height)

        WidgetAppText {
            id: labelText
            width: summaryRow.width - figureRow.width - DisplayScale.w(10)
            anchors.verticalCenter: parent.verticalCenter
        }
        Row {
            id: figureRow
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    Column {
        id: rows
        width: summary.width - DisplayScale.w(5)

        SummaryRow {
            objectName: "costRow"
            label: summaryState.costLabel
            labelStyle: look.labelStyle
            labelColor: look.label
            WidgetAppText {
                text: summaryState.costText
                textStyle: look.labelStyle
                color: look.cost
                wrapMode: Text.NoWrap
            }
            WidgetAppText {
                text: summaryState.currency
                textStyle: look.labelStyle
                color: look.label
                wrapMode: Text.NoWrap
            }
        }
        Item { width: 1; height: DisplayScale.h(9) }
        WidgetAppDivider { width: rows.width; color: look.rule }
        Item { width: 1; height: DisplayScale.h(9) }
        SummaryRow {
            objectName: "discountRow"
            label: summaryState.discountLabel
            labelStyle: look.labelStyle
            labelColor: look.label
            WidgetAnimatedCounter {
                objectName: "discountCounter"
                value: summaryState.discountValue
                orderKey: summaryState.orderKey
                precision: summaryState.discountPrecision
                prefix: summaryState.discountPrefix
                separator: " "
                textStyle: look.labelStyle
                color: summaryState.discountHighlighted ? look.highlight : look.dim
            }
            WidgetAppText {
                text: summaryState.currency
                textStyle: look.labelStyle
                color: summaryState.discountHighlighted ? look.label : look.dim
                wrapMode: Text.NoWrap
            }
        }
        Item { width: 1; height: DisplayScale.h(10) }
        WidgetAppDivider { width: rows.width; color: look.rule }
        Item { width: 1; height: DisplayScale.h(10) }
        SummaryRow {
            objectName: "pointsRow"
            label: summaryState.pointsLabel
            labelStyle: look.labelStyle
            labelColor: look.label
            WidgetAppText {
                text: summaryState.pointsText
                textStyle: look.labelStyle
                color: summaryState.pointsHighlighted ? look.highlight : look.dim
                wrapMode: Text.NoWrap
            }
        }
        Item { width: 1; height: DisplayScale.h(9) }
        WidgetAppDivider { width: rows.width; color: look.rule }
        Item { width: 1; height: DisplayScale.h(9) }
    }
    Item {
        objectName: "totalRow"
        width: summary.width
        height: totalFigure.height

        WidgetAppText {
            width: parent.width - totalFigure.width - DisplayScale.w(10)
            anchors.verticalCenter: parent.verticalCenter
            text: summaryState.totalLabel
            textStyle: look.totalLabelStyle
            color: look.label
        }
        WidgetAnimatedCounter {
            id: totalFigure
            objectName: "totalCounter"
            anchors.right: parent.right
            value: summaryState.totalValue
            orderKey: summaryState.orderKey
            precision: summaryState.totalPrecision
            suffix: summaryState.currency
            separator: "."
            textStyle: look.totalStyle
            color: look.total
        }
    }
}
