import QtQuick
import GuestScreen

// One promotion as a poster: its picture, its labels and its name, laid out the preset's way.
// A picture that cannot be shown is reported with imageFailed and the preset's stub stands in.
// Its layouts are components that read the poster's properties and look; Qt 6.4 cannot load them as
// bound components inside a delegate, so their outer names stay unqualified.
// qmllint disable unqualified
Item {
    id: promo
    objectName: "WidgetPromo"
    property string name
    property var tags: []
    // The labels in capitals unless the design keeps their case.
    property var titleTags: []
    property string imageUrl
    // What the image element loads for imageUrl.
    property string imageSource
    // The only promotion of the bar: no room is kept for the page indicator.
    property bool single: false
    signal imageFailed(string url)

    Accessible.name: name

    QtObject {
        id: look
        readonly property Component layout: Design.configSwitch(basicLayout, classicLayout, modernLayout)
        readonly property var chipStyle: Design.textSwitch(Design.basic.styleSmall12, Design.classic.styleSmall12,
                                                           Design.modern.styleSmall14)
        // Label chips: the first label stands out.
        readonly property color basicFirstChip: Design.basic.colorGeneralFF1E1E
        readonly property color basicChip: Design.basic.color101010
        readonly property color classicFirstChip: Design.classic.colorGeneralD1B155
        readonly property color classicChip: Design.classic.colorBasic080808
        readonly property color classicChipText: Design.bannerLabelTextColor !== undefined ? Design.bannerLabelTextColor
                                                                                            : Design.classic.colorBasicD8D8D8
        readonly property color modernFirstChip: Design.modern.colorGeneralFF6060
        readonly property color modernChip: Design.modern.colorSecondaryFFDC60
        readonly property color modernChipText: Design.bannerLabelTextColor !== undefined ? Design.bannerLabelTextColor
                                                                                           : Design.modern.colorSecondaryFFDC60
        readonly property color classicBackground: Design.classic.colorPlain000000
        readonly property color classicFrame: Design.classic.colorSecondary625225
        readonly property color modernLines: Design.modern.colorBasicD0D0D0
        // The modern labels stand on a tone of the layout's own black, so that they read on any picture.
        readonly property color modernChipGround: "black"
        readonly property color modernChipTone: Qt.rgba(modernChipGround.r, modernChipGround.g, modernChipGround.b, 0.75)
        // How strongly the name's own ground covers the picture under its lines.
        readonly property real nameScrimOpacity: Design.configSwitch(0.55, 0.5, 0.6)
    }

    Loader {
        anchors.fill: parent
        sourceComponent: look.layout
    }

    // The picture filling the card, as wide as the card and standing on its bottom edge.
    component BackgroundImage: Item {
        WidgetFitWidthImage {
            id: picture
            anchors.fill: parent
            // As wide as the card, as the bar loads it ahead, whatever margin the layout keeps.
            decodeWidth: promo.width
            visible: status === Image.Ready
            source: promo.imageSource
            onStatusChanged: if (status === Image.Error) promo.imageFailed(promo.imageUrl)
        }
        WidgetShimmerPlaceholder {
            anchors.fill: parent
            visible: picture.status === Image.Loading
        }
        WidgetPromoStub {
            anchors.fill: parent
            visible: promo.imageUrl === "" || picture.status === Image.Error
        }
    }
    // The name's own ground over any picture: the colour its lines read on, from the top of the
    // picture (inset into the card by `inset`) down to the name's last line, then fading out.
    component NameScrim: Rectangle {
        id: scrim
        required property real textBottom
        required property color ground
        property real inset: 0
        readonly property color tone: Qt.rgba(ground.r, ground.g, ground.b, look.nameScrimOpacity)
        x: inset
        y: inset
        width: parent.width - 2 * inset
        height: Math.min(parent.height - 2 * inset, textBottom - inset + DisplayScale.h(40))
        gradient: Gradient {
            GradientStop { position: 0; color: scrim.tone }
            GradientStop { position: Math.min(1, (scrim.textBottom - scrim.inset) / Math.max(1, scrim.height)); color: scrim.tone }
            GradientStop { position: 1; color: "transparent" }
        }
    }
    component Chip: Rectangle {
        property alias text: label.text
        property alias textColor: label.color
        property real sidePadding: DisplayScale.w(5)
        implicitWidth: label.implicitWidth + 2 * sidePadding
        Text {
            textFormat: Text.PlainText
            id: label
            x: parent.sidePadding
            width: parent.width - 2 * parent.sidePadding
            anchors.verticalCenter: parent.verticalCenter
            font: look.chipStyle.font
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Component {
        id: basicLayout
        Item {
            BackgroundImage {
                anchors.fill: parent
            }
            NameScrim {
                textBottom: basicName.y + basicName.textHeight
                ground: basicName.ground
            }
            Row {
                id: basicChips
                objectName: "labels"
                x: DisplayScale.w(20)
                y: DisplayScale.h(20)
                spacing: DisplayScale.w(5)
                Repeater {
                    model: promo.tags
                    Chip {
                        required property string modelData
                        required property int index
                        height: DisplayScale.h(20)
                        radius: 4
                        color: index === 0 ? look.basicFirstChip : look.basicChip
                        text: modelData
                        textColor: UiTools.readableRole("colorBasicF8F8F8", color)
                    }
                }
            }
            WidgetPromoName {
                id: basicName
                x: DisplayScale.w(20)
                width: parent.width - 2 * DisplayScale.w(20)
                anchors.top: basicChips.bottom
                anchors.topMargin: DisplayScale.h(10)
                anchors.bottom: parent.bottom
                anchors.bottomMargin: DisplayScale.h(20) + (promo.single ? 0 : DisplayScale.h(40))
                name: promo.name
                maxLines: 3
            }
        }
    }

    Component {
        id: classicLayout
        Rectangle {
            color: look.classicBackground
            readonly property real inset: DisplayScale.w(20)
            readonly property real insetV: DisplayScale.h(20)
            // At least a pixel: a thinner line is left out by the software renderer.
            readonly property real line: Math.max(1, DisplayScale.f(1.5))
            BackgroundImage {
                anchors.fill: parent
            }
            WidgetPromoImageToneClassic {
                anchors.fill: parent
            }
            NameScrim {
                textBottom: classicName.y + classicName.textHeight
                ground: classicName.ground
            }
            // The frame: top, both sides, and the two ends of the bottom.
            Rectangle { x: parent.inset; y: parent.insetV; width: parent.width - 2 * parent.inset; height: parent.line; color: look.classicFrame }
            Rectangle { x: parent.inset; y: parent.insetV; width: parent.line; height: parent.height - 2 * parent.insetV; color: look.classicFrame }
            Rectangle { x: parent.width - parent.inset - parent.line; y: parent.insetV; width: parent.line; height: parent.height - 2 * parent.insetV; color: look.classicFrame }
            Rectangle { x: parent.inset; y: parent.height - parent.insetV - parent.line; width: DisplayScale.w(100); height: parent.line; color: look.classicFrame }
            Rectangle { x: parent.width - parent.inset - DisplayScale.w(100); y: parent.height - parent.insetV - parent.line; width: DisplayScale.w(100); height: parent.line; color: look.classicFrame }

            Row {
                id: classicChips
                objectName: "labels"
                anchors.right: parent.right
                anchors.rightMargin: DisplayScale.w(20) + 15
                y: DisplayScale.h(30) + DisplayScale.h(5)
                spacing: DisplayScale.w(5)
                Repeater {
                    model: promo.tags
                    Chip {
                        required property string modelData
                        required property int index
                        height: 20
                        sidePadding: 5
                        color: index === 0 ? look.classicFirstChip : look.classicChip
                        text: modelData
                        // A brand's label colour wins; the preset's reads on the chip it sits on.
                        textColor: Design.bannerLabelTextColor !== undefined ? look.classicChipText
                                                                            : UiTools.readableRole("colorBasicD8D8D8", color)
                    }
                }
            }
            WidgetPromoName {
                id: classicName
                x: DisplayScale.w(20) + 25
                width: parent.width - 2 * (DisplayScale.w(20) + 25)
                anchors.top: classicChips.bottom
                anchors.topMargin: DisplayScale.h(25)
                anchors.bottom: parent.bottom
                anchors.bottomMargin: parent.insetV
                name: promo.name
                maxLines: 3
            }
        }
    }

    Component {
        id: modernLayout
        Item {
            BackgroundImage {
                anchors.fill: parent
                anchors.margins: 10
            }
            // Darkens the upper part where the name stands.
            Rectangle {
                x: 10
                y: 10
                width: parent.width - 20
                height: (parent.height - 20) * 63 / 110
                gradient: Gradient {
                    GradientStop { position: 0; color: "black" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
            NameScrim {
                inset: 10
                textBottom: modernName.y + modernName.textHeight
                ground: modernName.ground
            }
            Rectangle { width: 45; height: 2; color: look.modernLines }
            Rectangle { x: parent.width - 45; width: 45; height: 2; color: look.modernLines }
            Rectangle { width: 2; height: parent.height; color: look.modernLines }
            Rectangle { x: parent.width - 2; width: 2; height: parent.height; color: look.modernLines }
            Rectangle { y: parent.height - 1.5; width: 20; height: 1.5; color: look.modernLines }
            Rectangle { x: parent.width - 20; y: parent.height - 2; width: 20; height: 2; color: look.modernLines }

            WidgetPromoName {
                id: modernName
                x: 20 + 35
                y: 20
                width: parent.width - 2 * (20 + 35)
                unboundedHeight: true
                name: promo.name
                maxLines: 2
            }
            Column {
                objectName: "labels"
                x: 20
                width: parent.width - 40
                anchors.top: modernName.bottom
                anchors.topMargin: 10
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 30
                clip: true
                Repeater {
                    model: promo.titleTags
                    Item {
                        id: titleTag
                        required property string modelData
                        required property int index
                        width: parent.width
                        height: 30
                        Chip {
                            height: 30
                            width: Math.min(implicitWidth, parent.width)
                            anchors.horizontalCenter: parent.horizontalCenter
                            sidePadding: 10
                            color: look.modernChipTone
                            border.width: 2
                            border.color: titleTag.index === 0 ? look.modernFirstChip : look.modernChip
                            text: titleTag.modelData
                            // A brand's label colour wins; the preset's reads on the label's tone.
                            textColor: titleTag.index > 0 && Design.bannerLabelTextColor !== undefined
                                       ? look.modernChipText
                                       : UiTools.readableRole(titleTag.index === 0 ? "colorGeneralFF6060" : "colorSecondaryFFDC60",
                                                              look.modernChipGround)
                        }
                    }
                }
            }
        }
    }
}
