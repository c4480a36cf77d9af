import QtQuick
import GuestScreen

// A promotion's name with its markup, fitted to the space it is given (or, with unboundedHeight, as
// high as it needs), with a rounded box behind every colour run (in the run's colour) and behind the
// promo code (in the general colour).
Item {
    id: promoName
    objectName: "WidgetPromoName"
    property string name
    property int maxLines: 3
    property alias unboundedHeight: nameState.unboundedHeight
    // Where its shown lines end, and what they read on over a picture.
    readonly property alias textHeight: nameState.textHeight
    readonly property alias ground: nameState.ground
    implicitHeight: nameState.implicitHeight

    // The boxes may reach past the name's own box.
    Repeater {
        model: nameState.highlights
        Rectangle {
            required property var modelData
            x: modelData.x
            y: modelData.y
            width: modelData.width
            height: modelData.height
            radius: 4
            color: modelData.color
        }
    }
    WidgetPromoNameState {
        id: nameState
        objectName: "promoNameText"
        width: parent.width
        height: unboundedHeight ? implicitHeight : parent.height
        name: promoName.name
        maxLines: promoName.maxLines

        TapHandler {
            enabled: nameState.hasLinks
            onTapped: point => nameState.tap(point.position)
        }
        HoverHandler {
            id: hover
            enabled: nameState.hasLinks
            cursorShape: nameState.linkAt(hover.point.position) !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
