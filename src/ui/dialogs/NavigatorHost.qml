import QtQuick
import GuestScreen

// Draws the navigator's routes above the home screen, newest on top: pages fade or slide in, dialogs
// sit in the general dialog frame. A route keeps its delegate (and its state) until it is closed.
Item {
    id: host
    objectName: "NavigatorHost"

    Repeater {
        model: Navigator
        delegate: Item {
            id: route
            required property int routeId
            required property string name
            required property url source
            required property var routeProperties
            required property string transition
            required property bool isCancelable
            // The repeater places its delegates in the host.
            anchors.fill: parent

            Loader {
                anchors.fill: parent
                active: route.transition === "dialog"
                Component.onCompleted: {
                    if (active)
                        setSource("WidgetGeneralDialog.qml", {
                            "routeId": route.routeId,
                            "name": route.name,
                            "isCancelable": route.isCancelable,
                            "contentSource": route.source,
                            "contentProperties": route.routeProperties
                        });
                }
            }
            Loader {
                id: page
                objectName: "page_" + route.name
                anchors.fill: parent
                active: route.transition !== "dialog"
                opacity: 0
                x: route.transition === "sliding" ? route.width : 0
                Component.onCompleted: {
                    if (active)
                        setSource(route.source, Object.assign({ "routeId": route.routeId }, route.routeProperties));
                    opacity = 1;
                    x = 0;
                }
                Behavior on opacity { NumberAnimation { duration: 200 } }
                Behavior on x { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
            }
        }
    }
}
