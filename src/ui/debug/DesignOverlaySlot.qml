import QtQuick

// Where the diagnostics' design mock-up overlay is drawn over every page; empty until it is turned on.
Loader {
    objectName: "DesignOverlaySlot"
    property url overlaySource
    active: String(overlaySource) !== ""
    source: overlaySource
}
