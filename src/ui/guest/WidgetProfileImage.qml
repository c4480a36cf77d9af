import QtQuick
import GuestScreen

// The client's picture in a circle, or the placeholder when there is none or it fails: the design's
// avatar, or the built-in outline tinted in the preset's colours. The corners outside the circle are
// covered in `cornerColor`, the colour of what lies behind, which every renderer can draw.
Item {
    id: profile
    objectName: "WidgetProfileImage"
    property real size
    property color cornerColor: "transparent"
    implicitWidth: size
    implicitHeight: size
    readonly property bool showsPicture: picture.status === Image.Ready

    WidgetProfileImageState {
        id: profileState
    }
    QtObject {
        id: look
        readonly property color light: Design.configSwitch(Design.basic.colorBasicF8F8F8, Design.classic.colorBasicF8F8F8,
                                                           Design.modern.colorBasicF0F0F0)
        readonly property color general: Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155,
                                                             Design.modern.colorGeneralFF6060)
        // The built-in outline is drawn in the light colour on the general one, a design's avatar
        // on the light colour.
        readonly property bool builtIn: profileState.placeholderSource === ""
        readonly property color placeholderGround: builtIn ? general : light
        readonly property string placeholder: builtIn ? UiTools.tintedSource(profileState.defaultAsset, light)
                                                      : profileState.placeholderSource
    }

    Rectangle {
        anchors.fill: parent
        visible: !profile.showsPicture
        color: look.placeholderGround

        Image {
            objectName: "placeholder"
            anchors.fill: parent
            source: look.placeholder
            sourceSize.width: Math.max(1, Math.round(width))
            sourceSize.height: Math.max(1, Math.round(height))
            fillMode: Image.PreserveAspectCrop
        }
    }
    Image {
        id: picture
        objectName: "picture"
        anchors.fill: parent
        // Web pictures only, through the picture source's bounds, decoded at the circle's size.
        source: profileState.imageSource
        sourceSize.width: Math.max(1, Math.round(width))
        sourceSize.height: Math.max(1, Math.round(height))
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
    // A pixel larger than the picture: the picture's soft edge at fractional positions stays covered.
    WidgetCornerMask {
        anchors.fill: parent
        anchors.margins: -inset
        inset: 1
        radius: profile.size / 2
        color: profile.cornerColor
    }
}
