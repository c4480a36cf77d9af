pragma Singleton
import QtQuick
import GuestScreen

// Lengths in reference units turned into pixels ("Scale" is taken by QtQuick's transform). The
// functions read the factors as properties, so every binding that calls them follows a new window
// size; a call into C++ would leave such a binding with the factors it was first evaluated with.
QtObject {
    readonly property real scaleW: DisplayScaleFactors.scaleW
    readonly property real scaleH: DisplayScaleFactors.scaleH
    readonly property real scaleF: DisplayScaleFactors.scaleF
    readonly property bool isWideScreen: DisplayScaleFactors.isWideScreen

    function w(value: real): real {
        return value * scaleW;
    }
    function h(value: real): real {
        return value * scaleH;
    }
    function f(value: real): real {
        return value * scaleF;
    }
}
