#pragma once

#include <QString>
#include <QTextCharFormat>

// One run of styled text for the text layout. A tappable run is an anchor whose href is its target.
struct TextSpan {
    QString text;
    QTextCharFormat format;

    // How far (in logical pixels) a tap may land beside a tappable run and still hit it.
    static constexpr double tapTolerance = 18;

    bool isTappable() const { return format.isAnchor(); }
    QString target() const { return format.anchorHref(); }
};
