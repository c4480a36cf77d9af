import QtQuick
import GuestScreen

// The anonymous guest panel's place until the loyalty invitation replaces it.
Item {
    objectName: "WidgetAnonym"
    implicitHeight: DisplayScale.h(200)
}
