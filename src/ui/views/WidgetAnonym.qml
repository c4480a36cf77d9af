import QtQuick
import GuestScreen
import GuestScreen.Services

// The anonymous guest panel's place until the loyalty invitation replaces it.
Item {
    objectName: "WidgetAnonym"
    implicitHeight: DisplayScale.h(200)
}
