import QtQuick
import GuestScreen

// A text in one of the design's font descriptions (Design.textSwitch or a preset role).
Text {
    property var textStyle: Design.textSwitch(Design.basic.styleMedium20, Design.classic.styleMedium20,
                                              Design.modern.styleMedium20)
    // A weight of its own in place of the style's; -1 keeps the style's.
    property int weight: -1
    font: weight < 0 ? textStyle.font : UiTools.withWeight(textStyle.font, weight)
    // The design's line height is a multiple of the font size, not of the font's own line spacing.
    lineHeightMode: Text.FixedHeight
    lineHeight: textStyle.lineHeight * textStyle.pixelSize
    wrapMode: Text.WordWrap
    // Names and texts from the till and the guest are shown as typed: a tag in a name is never markup.
    // Only a view whose model builds the markup itself (escaping the text) asks for styled text.
    textFormat: Text.PlainText
}
