import QtQuick
import GuestScreen
import GuestScreen.Services

// Under the guest panel: a square carousel of the order's recommended dishes, four a page, and of its
// promotions, one a page. It turns by itself and wraps round without end, with the idle carousel's
// paging. A promotion whose picture cannot be shown leaves the bar.
Item {
    id: bar
    objectName: "WidgetPromoBar"

    QtObject {
        id: look
        readonly property real side: DisplayScale.isWideScreen ? DisplayScale.f(500) : DisplayScale.w(344)
        readonly property real framePadding: Design.configSwitch(0, 0, DisplayScale.h(20))
        // Room under a page of dishes for the page indicator.
        readonly property real indicatorMargin: Design.configSwitch(DisplayScale.h(20), DisplayScale.h(10), DisplayScale.h(20))
        readonly property real dishesBottomPadding: indicatorMargin + DisplayScale.h(40)
    }
    WidgetPromoBarState {
        id: barState
        dishArea: Qt.size(look.side, look.side - look.dishesBottomPadding)
    }
    CarouselPaging {
        id: paging
        count: barState.count
        firstPage: 10 * barState.count
        onJumpRequested: page => pager.jumpTo(page)
        onTurnRequested: page => pager.turnTo(page)
    }

    ListView {
        id: pager
        objectName: "keyPager"
        width: look.side
        height: look.side
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: look.framePadding
        clip: true
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        interactive: barState.count > 1
        cacheBuffer: Math.max(0, width)
        model: paging.count > 0 ? paging.pageLimit : 0
        onContentXChanged: paging.position = (contentX - originX) / Math.max(1, width)
        onModelChanged: if (paging.count > 0) positionViewAtIndex(paging.firstPage, ListView.Beginning)

        function jumpTo(page) {
            turn.stop();
            positionViewAtIndex(page, ListView.Beginning);
        }
        function turnTo(page) {
            turn.to = originX + page * width;
            turn.restart();
        }

        delegate: Item {
            id: pageItem
            required property int index
            readonly property var page: (barState.revision, barState.pageAt(paging.itemOf(index)))
            width: pager.width
            height: pager.height

            WidgetPromo {
                anchors.fill: parent
                visible: pageItem.page.isPromotion
                name: pageItem.page.promotionName ?? ""
                tags: pageItem.page.promotionTags ?? []
                titleTags: pageItem.page.promotionTitleTags ?? []
                imageUrl: pageItem.page.isPromotion ? pageItem.page.promotionImageUrl : ""
                single: barState.singlePromotion
                onImageFailed: url => barState.onPromotionImageFailed(url, "the picture could not be shown")
            }
            Repeater {
                model: pageItem.page.isPromotion ? [] : pageItem.page.dishes
                WidgetRecommendation {
                    required property var modelData
                    x: modelData.x
                    y: modelData.y
                    width: modelData.width
                    height: modelData.height
                    dish: modelData
                }
            }
        }
        NumberAnimation {
            id: turn
            target: pager
            property: "contentX"
            duration: paging.turnDuration
            // The ease-in-out cubic of the turn.
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
    // Every picture is loaded ahead, so the bar turns without visible loading.
    Repeater {
        model: (barState.revision, barState.pictureUrls())
        delegate: Image {
            required property string modelData
            visible: false
            source: modelData
            asynchronous: true
        }
    }
}
