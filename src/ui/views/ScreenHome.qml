import QtQuick

// The single screen of the guest display.
Item {
    id: screenHome
}
