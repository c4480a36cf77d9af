import QtQuick
import GuestScreen

// A barcode or QR code of `content` in a square of side `size` (see BarcodeSymbol for the kinds).
BarcodeSymbol {
    property real size
    objectName: "WidgetBarcode"
    implicitWidth: size
    implicitHeight: size
}
