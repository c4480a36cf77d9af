import QtQuick
import GuestScreen

// A figure that counts from the figure it showed to a new one with an ease curve; its first figure
// shows at once.
WidgetAppText {
    id: counter
    property real value: 0
    property int precision: 0
    property string prefix
    property string suffix
    property string separator
    property int duration: 2000
    property real shown: 0
    property bool completed: false
    wrapMode: Text.NoWrap
    text: format.text

    WidgetAnimatedCounterState {
        id: format
        value: counter.shown
        precision: counter.precision
        prefix: counter.prefix
        suffix: counter.suffix
        separator: counter.separator
    }
    // Each new figure counts from the last figure asked for, not from a frame in between.
    property real lastValue: 0
    Component.onCompleted: {
        shown = value;
        lastValue = value;
        completed = true;
    }
    onValueChanged: {
        if (!completed || value === lastValue)
            return;
        count.from = lastValue;
        count.to = value;
        lastValue = value;
        count.restart();
    }
    NumberAnimation {
        id: count
        target: counter
        property: "shown"
        duration: counter.duration
        easing.type: Easing.Bezier
        easing.bezierCurve: [0.25, 0.1, 0.25, 1, 1, 1]
    }
}
