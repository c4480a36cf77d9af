import QtQuick
import GuestScreen

// An endless horizontal pager over `count` items, one page per width, that turns by itself and
// follows swipes with CarouselPaging: page p (a delegate's `index`) shows item itemOf(p). It starts
// on `firstPage` whenever it gains items.
Item {
    id: pager
    property alias count: paging.count
    property alias firstPage: paging.firstPage
    readonly property alias currentIndex: paging.currentIndex
    property alias delegate: list.delegate
    property alias interactive: list.interactive

    // Reads the count itself, so that a binding calling it follows the count.
    function itemOf(page) {
        return paging.count > 0 ? paging.itemOf(page) : 0;
    }

    CarouselPaging {
        id: paging
        onJumpRequested: page => list.jumpTo(page)
        onTurnRequested: page => list.turnTo(page)
    }
    ListView {
        id: list
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: Math.max(0, width)
        // No pages before the pager has a width: pages of no width would all fill the view.
        model: paging.count > 0 && width > 0 ? paging.pageLimit : 0
        onContentXChanged: paging.position = (contentX - originX) / Math.max(1, width)
        onModelChanged: showFirstPage()
        Component.onCompleted: showFirstPage()

        function showFirstPage() {
            if (model > 0)
                jumpTo(paging.firstPage);
        }
        function jumpTo(page) {
            turn.stop();
            positionViewAtIndex(page, ListView.Beginning);
        }
        function turnTo(page) {
            turn.to = originX + page * width;
            turn.restart();
        }

        NumberAnimation {
            id: turn
            target: list
            property: "contentX"
            duration: paging.turnDuration
            // The ease-in-out cubic of the turn.
            easing.type: Easing.BezierSpline
            easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
        }
    }
}
