import QtQuick
import GuestScreen
import GuestScreen.Services

// The application root: the home screen, the routes above it, the toast layer, the design mock-up
// slot and, over everything, the progress overlay. The back key goes to the navigator.
Item {
    id: shell
    objectName: "AppShell"
    property bool live: true
    focus: true
    Keys.onEscapePressed: Navigator.backAction()
    Keys.onBackPressed: Navigator.backAction()

    ScreenHome {
        anchors.fill: parent
        live: shell.live
    }
    NavigatorHost {
        anchors.fill: parent
    }
    ToastLayer {
        id: toasts
        anchors.fill: parent
    }
    DesignOverlaySlot {
        anchors.fill: parent
    }
    ProgressLayer {
        id: progress
        anchors.fill: parent
    }
}
