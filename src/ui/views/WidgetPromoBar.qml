import QtQuick
import GuestScreen

// The promotions bar's place until the promotion cards replace it.
Item {
    objectName: "WidgetPromoBar"
}
