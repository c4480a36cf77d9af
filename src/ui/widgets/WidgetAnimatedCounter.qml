import QtQuick
import GuestScreen

// A figure that counts from the figure it showed to a new one with an ease curve; its first figure
// shows at once. It counts only within one order: the figure of another order (or of none) shows at
// once, so that a guest never sees the previous guest's amounts. It counts in steps at a lower rate
// than the screen's frames (WidgetCountingPace): still, it is drawn exactly as any text.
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
    readonly property real shown: pace.value
    property bool completed: false
    wrapMode: Text.NoWrap
    text: format.text

    WidgetCountingPace {
        id: pace
        duration: counter.duration
    }
    WidgetAnimatedCounterState {
        id: format
        value: counter.shown
        precision: counter.precision
        prefix: counter.prefix
        suffix: counter.suffix
        separator: counter.separator
    }
    // Each new figure counts from the last figure asked for, not from a step in between.
    property real lastValue: 0
    // The order of the last figure: a value that comes with another one shows at once.
    property string lastKey
    Component.onCompleted: {
        pace.show(value);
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
            pace.show(value);
            return;
        }
        pace.count(from, value);
    }
    onOrderKeyChanged: {
        if (!completed)
            return;
        pace.show(lastValue);
        settleKey.restart();
    }
    // From the next turn of the event loop on, the new key's figures count again.
    Timer {
        id: settleKey
        interval: 0
        onTriggered: counter.lastKey = counter.orderKey
    }
}
