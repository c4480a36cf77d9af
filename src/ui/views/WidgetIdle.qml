import QtQuick
import GuestScreen

// Between orders: the terminal's promo pictures, full screen, turning by themselves every few
// seconds and wrapping round without end, with the page indicator at the bottom. A picture that
// fails drops out; with none left the view is empty.
WidgetAppScaffold {
    id: idle
    objectName: "WidgetIdle"
    setsSystemOverlay: false
    backgroundColor: look.background
    visible: idleState.images.length > 0

    QtObject {
        id: look
        readonly property color background: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorBasic080808,
                                                                Design.modern.colorGeneralFF6060)
        readonly property real indicatorMargin: DisplayScale.h(20)
    }
    WidgetIdleState {
        id: idleState
    }
    CarouselPaging {
        id: paging
        count: idleState.images.length
        onJumpRequested: page => pager.jumpTo(page)
        onTurnRequested: page => pager.turnTo(page)
    }

    ListView {
        id: pager
        objectName: "pager"
        anchors.fill: parent
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        cacheBuffer: Math.max(0, width)
        model: paging.count > 0 ? paging.pageLimit : 0
        onContentXChanged: paging.position = (contentX - originX) / Math.max(1, width)
        Component.onCompleted: positionViewAtIndex(paging.firstPage, ListView.Beginning)

        function jumpTo(page) {
            turn.stop();
            positionViewAtIndex(page, ListView.Beginning);
        }
        function turnTo(page) {
            turn.to = originX + page * width;
            turn.restart();
        }

        delegate: Image {
            required property int index
            readonly property string url: idleState.images[paging.itemOf(index)] ?? ""
            width: pager.width
            height: pager.height
            source: url
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            onStatusChanged: if (status === Image.Error) idleState.onPageImageError(url, "the picture did not load")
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
    WidgetSliderIndicator {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: look.indicatorMargin
        count: paging.count
        currentIndex: paging.currentIndex
    }
    // Every picture is loaded ahead, so the carousel turns without visible loading.
    Repeater {
        model: idleState.images
        delegate: Image {
            required property string modelData
            visible: false
            source: modelData
            asynchronous: true
            onStatusChanged: if (status === Image.Error) idleState.onPreloadError(modelData, "the picture did not load")
        }
    }
}
