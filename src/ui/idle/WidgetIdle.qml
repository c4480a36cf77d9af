pragma ComponentBehavior: Bound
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
    WidgetCarouselPager {
        id: pager
        objectName: "pager"
        anchors.fill: parent
        count: idleState.images.length

        delegate: Image {
            id: page
            required property int index
            readonly property string url: idleState.images[pager.itemOf(index)] ?? ""
            width: pager.width
            height: pager.height
            visible: pager.inView(page)
            source: idleState.source(url)
            // Decoded at the page's size; the pager keeps the pages beside the shown one, so the
            // next picture is ready before it turns in, and no other is held.
            sourceSize.width: Math.max(1, Math.round(pager.width))
            sourceSize.height: Math.max(1, Math.round(pager.height))
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
            onStatusChanged: if (status === Image.Error) idleState.onPageImageError(url, "the picture did not load")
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
