import QtQuick
import GuestScreen

// The application root: the home screen, the routes above it and the toast layer inside the design
// mock-up overlay, and, over everything, the progress overlay. The back key goes to the navigator.
Item {
    id: shell
    objectName: "AppShell"
    property bool live: true
    focus: true
    Keys.onEscapePressed: back()
    Keys.onBackPressed: back()

    // While the progress overlay is up, the back action is its own.
    function back() {
        if (Progress.visible)
            Progress.backAction();
        else
            Navigator.backAction();
    }

    WidgetToolsFigma {
        anchors.fill: parent

        ScreenHome {
            anchors.fill: parent
            live: shell.live
        }
        NavigatorHost {
            anchors.fill: parent
        }
        ToastLayer {
            anchors.fill: parent
            text: Flushbar.text
            toastColor: Flushbar.color
            shown: Flushbar.visible
            onCloseRequested: Flushbar.close()
        }
    }
    ProgressLayer {
        anchors.fill: parent
        shown: Progress.visible
    }
}
