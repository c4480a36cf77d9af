pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// Under the guest panel: a square carousel of the order's recommended dishes, four a page, and of its
// promotions, one a page, with the page indicator. It turns by itself and wraps round without end,
// like the idle carousel. A promotion whose picture cannot be shown leaves the bar.
Item {
    id: bar
    objectName: "WidgetPromoBar"
    // The colour around the bar, which its rounded corners show.
    property color groundColor: "transparent"

    QtObject {
        id: look
        readonly property real framePadding: Design.configSwitch(0, 0, DisplayScale.h(20))
        // A square page, as tall as the bar allows.
        readonly property real side: Math.min(DisplayScale.isWideScreen ? DisplayScale.f(500) : DisplayScale.w(344),
                                              Math.max(0, bar.height - 2 * framePadding))
        readonly property real cardRadius: DisplayScale.f(Design.roundedCard !== undefined ? Design.roundedCard : 16)
        readonly property real radius: Design.configSwitch(cardRadius, cardRadius, 0)
        readonly property real indicatorMargin: Design.configSwitch(DisplayScale.h(20), DisplayScale.h(10), DisplayScale.h(20))
        // Room under a page of dishes for the page indicator.
        readonly property real dishesBottomPadding: indicatorMargin + DisplayScale.h(40)
    }
    WidgetPromoBarState {
        id: barState
        dishArea: Qt.size(look.side, look.side - look.dishesBottomPadding)
    }

    Item {
        id: frame
        objectName: "promoFrame"
        width: look.side
        height: look.side
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: look.framePadding
        clip: true

        WidgetCarouselPager {
            id: pager
            objectName: "keyPager"
            anchors.fill: parent
            count: barState.count
            // Far from page 0, so that the guest can swipe backwards from the start too.
            firstPage: 10 * barState.count
            interactive: barState.count > 1

            delegate: Item {
                id: pageItem
                required property int index
                readonly property var page: (barState.revision, barState.pageAt(pager.itemOf(index)))
                width: pager.width
                height: pager.height
                visible: pager.inView(pageItem)

                WidgetPromo {
                    anchors.fill: parent
                    readonly property bool isPromotion: pageItem.page.isPromotion ?? false
                    visible: isPromotion
                    name: pageItem.page.promotionName ?? ""
                    tags: pageItem.page.promotionTags ?? []
                    titleTags: pageItem.page.promotionTitleTags ?? []
                    imageUrl: isPromotion ? pageItem.page.promotionImageUrl : ""
                    imageSource: isPromotion ? pageItem.page.promotionImageSource : ""
                    single: barState.singlePromotion
                    onImageFailed: url => barState.onPromotionImageFailed(url, "the picture could not be shown")
                }
                Repeater {
                    model: (pageItem.page.isPromotion ?? true) ? [] : pageItem.page.dishes
                    WidgetRecommendation {
                        required property var modelData
                        x: modelData.x
                        y: modelData.y
                        width: modelData.width
                        height: modelData.height
                        dish: modelData
                        groundColor: bar.groundColor
                    }
                }
            }
        }
        WidgetCornerMask {
            anchors.fill: parent
            radius: look.radius
            color: bar.groundColor
        }
    }
    WidgetSliderIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: look.indicatorMargin
        count: pager.count
        currentIndex: pager.currentIndex
    }
}
