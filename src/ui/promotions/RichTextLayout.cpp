/*
 * Sets the joined spans with QTextLayout and keeps its own line tops and heights, so line spacing
 * follows the font size rather than the font. layOut must run first; before it, the queries see
 * zero lines. fit probes sizes through layOut and fits, then leaves the layout at the size it
 * chose. Span offsets are positions in the joined text, and every query walks the spans in order.
 */
#include "RichTextLayout.h"

#include <QPainter>
#include <QTextOption>
#include <cmath>

RichTextLayout::RichTextLayout(QList<TextSpan> spans, Options options)
    : m_spans(std::move(spans))
    , m_options(options) {
    // The joined text is what the span offsets in layOut, shownRuns and targetAt refer to.
    for (const TextSpan& span : m_spans)
        m_text += span.text;
}

RichTextLayout::~RichTextLayout() = default;

double RichTextLayout::fitFontSize(double baseSize, double textScale,
                                   const std::function<bool(double)>& fits) {
    if (fits(baseSize * textScale))
        return baseSize * textScale;
    // Example: base 14 at scale 1 that does not fit at 14 searches the whole sizes 7 to 14 and
    // keeps the largest that fits. The search takes fits to fail above some size and hold below
    // it.
    const int minimum = int(std::floor(baseSize / 2));
    int lo = minimum;
    int hi = int(std::ceil(baseSize));
    bool fitted = false;
    while (hi >= lo) {
        const int mid = lo + (hi - lo) / 2;
        if (fits(mid * textScale)) {
            lo = mid + 1;
            fitted = true;
        } else {
            hi = mid - 1;
        }
    }
    // When no probe fits, hi ends below minimum, so half the base size, rounded down, is used.
    return (fitted ? hi : minimum) * textScale;
}

double RichTextLayout::fit(QSizeF box, double baseSize, double textScale) {
    const double size = fitFontSize(baseSize, textScale, [&](double candidate) {
        layOut(candidate, box.width());
        return fits(box);
    });
    // The last probe may have been a size that failed, so the layout is rebuilt at the answer.
    layOut(size, box.width());
    return size;
}

void RichTextLayout::layOut(double fontSize, double width) {
    m_width = width;
    // The layout breaks lines only at line separators.
    QString shown = m_text;
    // Replacing one character with one character keeps the span offsets valid.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    m_layout = std::make_unique<QTextLayout>(shown);
    QList<QTextLayout::FormatRange> ranges;
    int start = 0;
    for (const TextSpan& span : m_spans) {
        QTextCharFormat format = span.format;
        // Every span gets the same pixel size, rounded and at least 1, so 13.6 becomes 14.
        format.setProperty(QTextFormat::FontPixelSize, std::max(1, int(std::lround(fontSize))));
        ranges.append({start, int(span.text.size()), format});
        start += int(span.text.size());
    }
    if (!ranges.isEmpty())
        m_layout->setFont(ranges.first().format.font());
    m_layout->setFormats(ranges);
    QTextOption option(m_options.alignment);
    option.setWrapMode(QTextOption::WordWrap);
    m_layout->setTextOption(option);

    m_lineTops.clear();
    m_lineHeights.clear();
    double top = 0;
    m_layout->beginLayout();
    for (QTextLine line = m_layout->createLine(); line.isValid(); line = m_layout->createLine()) {
        line.setLineWidth(width);
        const double height = lineHeightOf(line);
        // The glyphs sit in the line box in proportion to their ascent and descent.
        const double natural = line.ascent() + line.descent();
        // Example: with height 28, ascent 18 and descent 6, the baseline lands at 21, so the
        // glyphs move down by 3.
        const double shift = natural > 0 ? height * line.ascent() / natural - line.ascent() : 0;
        line.setPosition(QPointF(0, top + shift));
        // The stored tops belong to the unshifted line boxes, which the highlight and hit boxes
        // use.
        m_lineTops.push_back(top);
        m_lineHeights.push_back(height);
        top += height;
    }
    m_layout->endLayout();
}

double RichTextLayout::lineHeightOf(const QTextLine& line) const {
    if (m_options.lineHeight <= 0)
        return line.ascent() + line.descent();
    double largest = 0;
    for (const QTextLayout::FormatRange& range : m_layout->formats())
        if (range.start < line.textStart() + line.textLength() &&
            range.start + range.length > line.textStart())
            largest = std::max(largest, range.format.font().pixelSize() * m_options.lineHeight);
    return largest > 0 ? largest : line.ascent() + line.descent();
}

bool RichTextLayout::fits(QSizeF box) const {
    if (lineCount() > m_options.maxLines)
        return false;
    for (int i = 0; i < lineCount(); ++i)
        if (m_layout->lineAt(i).naturalTextWidth() > box.width())
            return false;
    return size().height() <= box.height();
}

int RichTextLayout::visibleLineCount() const {
    return std::min(lineCount(), m_options.maxLines);
}

QSizeF RichTextLayout::size() const {
    const int shown = visibleLineCount();
    if (shown == 0)
        return {};
    return {m_width, m_lineTops[std::size_t(shown - 1)] + m_lineHeights[std::size_t(shown - 1)]};
}

QList<QRectF> RichTextLayout::lineBoxesOf(const QString& run) const {
    // Only the first case-insensitive occurrence is used, so a repeated run gets boxes only there.
    const int start = int(m_text.indexOf(run, 0, Qt::CaseInsensitive));
    if (run.isEmpty() || start < 0)
        return {};
    return lineBoxesIn(start, start + int(run.size()));
}

QList<QRectF> RichTextLayout::lineBoxesIn(int start, int end) const {
    QList<QRectF> boxes;
    if (!m_layout)
        return boxes;
    for (int i = 0; i < visibleLineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        if (from >= to)
            continue;
        const double left = line.cursorToX(from);
        const double right = line.cursorToX(to);
        // min and abs keep the width positive when x decreases along the run, as in right-to-left
        // text.
        boxes.append(QRectF(std::min(left, right), m_lineTops[std::size_t(i)], std::abs(right - left),
                            m_lineHeights[std::size_t(i)]));
    }
    return boxes;
}

QList<RichTextLayout::ShownRun> RichTextLayout::shownRuns() const {
    QList<ShownRun> runs;
    if (!m_layout)
        return runs;
    for (int i = 0; i < visibleLineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        // The layout's formats are the spans' at the laid-out size.
        for (const QTextLayout::FormatRange& range : m_layout->formats()) {
            const int from = std::max(range.start, line.textStart());
            const int to = std::min(range.start + range.length, line.textStart() + line.textLength());
            // Trimming drops the spaces at line ends, but the box still covers the untrimmed part
            // of the line.
            const QString text = from < to ? m_text.mid(from, to - from).trimmed() : QString();
            if (!text.isEmpty())
                runs.append({text, lineBoxesIn(from, to).value(0), range.format});
        }
    }
    return runs;
}

QString RichTextLayout::targetAt(QPointF point, double tolerance) const {
    int start = 0;
    for (const TextSpan& span : m_spans) {
        // Spans are tried in order, so where inflated boxes overlap, the earlier tappable span
        // wins.
        if (span.isTappable())
            for (const QRectF& box : lineBoxesIn(start, start + int(span.text.size())))
                if (box.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point))
                    return span.target();
        start += int(span.text.size());
    }
    return {};
}

void RichTextLayout::draw(QPainter& painter) const {
    if (!m_layout)
        return;
    for (int i = 0; i < visibleLineCount(); ++i)
        m_layout->lineAt(i).draw(&painter, QPointF());
}
