#pragma once

#include "TextSpan.h"

#include <QList>
#include <QRectF>
#include <QTextLayout>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

// Styled text set in a box with Qt's text layout, wrapped at word boundaries: the font size at which it
// fits `maxLines` lines, the lines themselves (cut at the line limit), and the line boxes a run occupies.
class RichTextLayout {
public:
    struct Options {
        int maxLines = 3;
        Qt::Alignment alignment = Qt::AlignLeft;
        // Line height as a factor of the font size; 0 keeps the font's own line spacing.
        double lineHeight = 0;
    };

    RichTextLayout(QList<TextSpan> spans, Options options);
    ~RichTextLayout();

    // The base size when the name fits at it, else the largest whole size between half and full base
    // size that fits, else half the base size; every size is multiplied by the text scale factor.
    static double fitFontSize(double baseSize, double textScale, const std::function<bool(double)>& fits);
    // Lays the name out at the fitted size for `box`; answers that size.
    double fit(QSizeF box, double baseSize, double textScale = 1);

    // Lays the name out at `fontSize` (pixels) in lines of `width`.
    void layOut(double fontSize, double width);
    // After layOut: nothing beyond `maxLines` lines, no line wider than the box, the lines no higher.
    bool fits(QSizeF box) const;
    int lineCount() const { return int(m_lineTops.size()); }
    int visibleLineCount() const;
    QSizeF size() const;
    // The text as shown (line breaks as they were written).
    const QString& text() const { return m_text; }

    // A span's part on one shown line, with its box in the layout.
    struct ShownRun {
        QString text;
        QRectF box;
        QTextCharFormat format;
    };
    // What is drawn, in reading order: each span's part on each shown line, blank parts left out.
    QList<ShownRun> shownRuns() const;

    // One box per shown line that the first occurrence of `run` (ignoring case) reaches.
    QList<QRectF> lineBoxesOf(const QString& run) const;
    // The target of the tappable span within `tolerance` of `point`, or empty.
    QString targetAt(QPointF point, double tolerance) const;
    void draw(QPainter& painter) const;

private:
    double lineHeightOf(const QTextLine& line) const;
    QList<QRectF> lineBoxesIn(int start, int end) const;

    QList<TextSpan> m_spans;
    Options m_options;
    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    double m_width = 0;
    std::vector<double> m_lineTops;
    std::vector<double> m_lineHeights;
};
