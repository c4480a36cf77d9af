import QtQuick
import GuestScreen

// A figure that counts from the figure it showed to a new one with an ease curve; its first figure
// shows at once. It counts only within one order: the figure of another order (or of none) shows at
// once, so that a guest never sees the previous guest's amounts.
WidgetAppText {
    id: counter
    property real value: 0
    property int precision: 0
    property string prefix
    property string suffix
    property string separator
    property int duration: 2000
    // Whose figures these are (the view model's orderKey).
    property string orderKey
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
    // The order of the last figure: a value that comes with another one shows at once.
    property string lastKey
    Component.onCompleted: {
        shown = value;
        lastValue = value;
        lastKey = orderKey;
        completed = true;
    }
    // The value and the key of one context change one after the other, in either order, before the
    // next frame: a count started for the old key ends at once when the new key follows, and a new key
    // that comes first makes the value that follows it show at once.
    onValueChanged: {
        if (!completed || value === lastValue)
            return;
        const from = lastValue;
        lastValue = value;
        if (orderKey !== lastKey) {
            lastKey = orderKey;
            count.stop();
            shown = value;
            return;
        }
        count.from = from;
        count.to = value;
        count.restart();
    }
    onOrderKeyChanged: {
        if (!completed)
            return;
        count.stop();
        shown = lastValue;
        settleKey.restart();
    }
    // From the next turn of the event loop on, the new key's figures count again.
    Timer {
        id: settleKey
        interval: 0
        onTriggered: counter.lastKey = counter.orderKey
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
