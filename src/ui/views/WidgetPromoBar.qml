import QtQuick
import GuestScreen
import GuestScreen.Services

// The promotions bar's place until the promotion cards replace it.
Item {
    objectName: "WidgetPromoBar"
}
