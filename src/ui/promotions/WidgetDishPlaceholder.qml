import QtQuick
import GuestScreen

// What a dish card shows without a picture: the design's placeholder covering the box, else the
// built-in stub drawn as wide as the box.
Item {
    objectName: "WidgetDishPlaceholder"
    clip: true

    Image {
        anchors.fill: parent
        visible: Design.dishPlaceholder !== ""
        source: Design.dishPlaceholder
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.max(1, Math.round(width))
        asynchronous: true
    }
    Image {
        width: parent.width
        anchors.centerIn: parent
        visible: Design.dishPlaceholder === ""
        source: "qrc:/assets/images/dish_stub.svg"
        fillMode: Image.PreserveAspectFit
        sourceSize.width: Math.max(1, Math.round(width))
    }
}
