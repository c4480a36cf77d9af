pragma ComponentBehavior: Bound
import QtQuick
import GuestScreen

// The designed progress indicator: the design's preloader asset, or four dots in a 2 × 2 grid
// turning once a second.
Item {
    id: indicator
    // Reading Design.basic re-evaluates the choice on a design change; an image that fails to
    // decode falls back to the dots.
    readonly property var choice: (Design.basic, UiTools.preloader())
    readonly property string kind: choice.kind === "image" && picture.status === Image.Error ? "default" : choice.kind
    readonly property real dot: DisplayScale.h(12)
    readonly property real gap: DisplayScale.h(6)
    implicitWidth: kind === "default" ? dots.width : (kind === "none" ? 0 : DisplayScale.h(60))
    implicitHeight: implicitWidth

    Image {
        id: picture
        objectName: "preloaderImage"
        anchors.fill: parent
        visible: indicator.kind === "image" || indicator.kind === "svg"
        source: indicator.choice.kind === "image" || indicator.choice.kind === "svg" ? indicator.choice.source : ""
        fillMode: Image.PreserveAspectFit
    }
    Grid {
        id: dots
        objectName: "dots"
        anchors.centerIn: parent
        visible: indicator.kind === "default"
        columns: 2
        spacing: indicator.gap
        Repeater {
            model: 4
            Rectangle {
                width: indicator.dot
                height: indicator.dot
                radius: Design.onlyModern ? 0 : width / 2
                color: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155, Design.modern.colorSecondaryFFDC60)
            }
        }
        RotationAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: dots.visible
        }
    }
}
