import QtQuick
import GuestScreen

// A recommended dish as a card: its picture, its name at the bar's shared size, its size and price.
// The card takes the picture's background colour once it has been read.
Rectangle {
    id: card
    objectName: "WidgetRecommendation"
    // One entry of the bar's page: texts, measures and fonts of the card.
    property var dish: ({})
    property bool imageFailed: dish.imageUrl === ""
    // The colour around the card, which its rounded corners show.
    property color groundColor: "transparent"

    QtObject {
        id: look
        readonly property color background: Design.configSwitch(Design.basic.colorPlainFFFFFF, Design.classic.colorPlain000000,
                                                                 Design.modern.colorPlain000000)
        // Modern's card (colorPlain000000) turns white in the dark theme and its lightest role turns
        // dark with it: that role reads on the card in either theme (colorBasic202020 turns light).
        readonly property color name: Design.configSwitch(Design.basic.color101010, Design.classic.colorBasicD8D8D8,
                                                          Design.modern.colorBasicF0F0F0)
        readonly property color size: UiTools.readableRole(Design.configSwitch("colorDark606060", "colorDark808080",
                                                                           "colorBasicD0D0D0"), card.color)
        readonly property color modernPrice: Design.modern.colorSecondaryFFDC60
        readonly property color configuredPrice: Design.productListPriceTextColor !== undefined ? Design.productListPriceTextColor
            : Design.configSwitch(Design.basic.colorGeneralFF1E1E, Design.classic.colorGeneralD1B155, modernPrice)
        // A coloured card background asks for calmer prices.
        readonly property color price: Design.hasBackgroundDish
            ? Design.configSwitch(Design.basic.color101010, Design.classic.colorGeneralD1B155, configuredPrice)
            : configuredPrice
        readonly property color currency: Design.hasBackgroundDish
            ? UiTools.readableRole(Design.configSwitch("color101010", "colorDark808080", "colorBasicD0D0D0"), card.color)
            : size
        readonly property real radius: Design.roundedCard !== undefined ? Design.roundedCard : 15
    }
    WidgetRecommendationState {
        id: cardState
        imageUrl: card.dish.imageUrl
    }

    color: cardState.backgroundColor.valid ? cardState.backgroundColor : look.background
    radius: look.radius
    clip: true

    Item {
        id: pictureBox
        objectName: "dishPictureBox"
        width: card.width
        height: card.dish.pictureHeight
        // A square or portrait picture scaled to the width is taller than its box: the box holds it.
        clip: true
        Image {
            id: picture
            objectName: "dishPicture"
            anchors.centerIn: parent
            width: parent.width
            height: Design.isProductImageRectangle ? parent.height
                  : implicitWidth > 0 ? width * implicitHeight / implicitWidth : parent.height
            fillMode: Design.isProductImageRectangle ? Image.PreserveAspectCrop : Image.Stretch
            visible: status === Image.Ready
            source: cardState.imageSource
            // At the box's size.
            sourceSize.width: Math.max(1, Math.round(card.width))
            sourceSize.height: Math.max(1, Math.round(pictureBox.height))
            asynchronous: true
            onStatusChanged: if (status === Image.Error) card.imageFailed = true
        }
        WidgetShimmerPlaceholder {
            anchors.fill: parent
            visible: picture.status === Image.Loading
        }
        WidgetDishPlaceholder {
            anchors.fill: parent
            visible: card.imageFailed || cardState.imageRefused
        }
    }
    Column {
        x: card.dish.padding
        y: pictureBox.height + card.dish.padding
        width: card.width - 2 * card.dish.padding
        spacing: 10

        Text {
            textFormat: Text.PlainText
            objectName: "dishName"
            width: parent.width
            height: card.dish.nameHeight
            text: card.dish.name
            font: card.dish.nameFont
            color: look.name
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            lineHeightMode: Text.FixedHeight
            lineHeight: card.dish.nameLineHeight
        }
        Item {
            width: parent.width
            height: card.dish.priceLineHeight
            Text {
                textFormat: Text.PlainText
                id: sizeLabel
                objectName: "dishSize"
                visible: text !== ""
                text: card.dish.sizeText
                font: card.dish.priceFont
                color: look.size
            }
            Row {
                anchors.right: parent.right
                Text {
                    textFormat: Text.PlainText
                    objectName: "dishPrice"
                    text: card.dish.priceText
                    font: card.dish.priceFont
                    color: look.price
                }
                Text {
                    textFormat: Text.PlainText
                    text: card.dish.currencyText
                    font: card.dish.priceFont
                    color: look.currency
                }
            }
        }
    }
    WidgetCornerMask {
        anchors.fill: parent
        radius: card.radius
        color: card.groundColor
    }
}
