/*
 * Draws a plain one-line text from a cached layout and leaves the other cases to QLabel.
 * paintEvent asks showsPlainLine first, then takes the layout from layoutOf and places it by
 * margin and alignment. The cache is keyed by text and font together and ordered by last use, so a
 * changed font misses and the stale entry drops off the end in time.
 */
#include "platform/vcl/Label.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextDocument>
#include <algorithm>

namespace platform::vcl {

namespace {

constexpr std::size_t KeptLayouts = 6;

bool isPlainLine(const QString &text)
{
    // Line feeds, tabs and the Unicode separators would break or space the line in ways the
    // single-line layout does not handle, so such a text goes to QLabel.
    return !text.isEmpty() && !text.isRightToLeft()
           && std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                  return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
              });
}

} // namespace

Label::Label(QWidget *parent)
    : QLabel(parent)
{
}

// The cases in which a label lays its text out as one unbroken line.
bool Label::showsPlainLine() const
{
    const bool plain = textFormat() == Qt::PlainText || (textFormat() == Qt::AutoText && !Qt::mightBeRichText(text()));
    // Each of these can change the look or position computed in paintEvent: a buddy brings
    // mnemonics, a disabled label its own text look, a style sheet its own drawing.
    return plain && isPlainLine(text()) && !wordWrap() && !buddy() && isEnabled() && frameWidth() == 0
           && indent() <= 0 && styleSheet().isEmpty() && qApp->styleSheet().isEmpty()
           && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

const QTextLayout &Label::layoutOf(const QString &text)
{
    const auto kept = std::find_if(m_layouts.begin(), m_layouts.end(), [&](const auto &layout) {
        return layout->text() == text && layout->font() == font();
    });
    if (kept != m_layouts.end()) {
        // Moves the hit to the front and keeps the others in order: finding C in A, B, C leaves C,
        // A, B.
        std::rotate(m_layouts.begin(), kept, kept + 1);
        return *m_layouts.front();
    }
    // Laid out as a label's text is: one line, trailing blanks included,
    // left to right, placed at the origin.
    auto layout = std::make_unique<QTextLayout>(text, font(), this);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    // Wide enough that the label's width plays no part in the layout, so a resize needs no new
    // one; paintEvent does the aligning.
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    if (m_layouts.size() == KeptLayouts)
        m_layouts.pop_back();
    // The vector holds pointers, so shifting its entries leaves the layouts where they are. The
    // reference returned lasts until later calls evict its entry.
    m_layouts.insert(m_layouts.begin(), std::move(layout));
    return *m_layouts.front();
}

void Label::paintEvent(QPaintEvent *event)
{
    if (!showsPlainLine()) {
        QLabel::paintEvent(event);
        return;
    }
    const QTextLayout &layout = layoutOf(text());
    const QTextLine line = layout.lineAt(0);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    const qreal height = line.ascent() + line.descent();
    qreal top = 0;
    if (align & Qt::AlignBottom)
        top = area.height() - height;
    else if (align & Qt::AlignVCenter)
        top = (area.height() - height) / 2;
    // Placed by its natural width, drawn from its advance.
    const auto leftFor = [&](qreal width) {
        if (align & Qt::AlignRight)
            return area.width() - width;
        return align & Qt::AlignHCenter ? (area.width() - width) / 2 : 0.0;
    };
    const qreal left = leftFor(line.horizontalAdvance());

    QPainter painter(this);
    const QRectF bounds(area.x() + leftFor(line.naturalTextWidth()), area.y() + top, line.naturalTextWidth(), height);
    // A text that fits needs no clip; one too wide or too high must not draw into the margin.
    if (!QRectF(area).contains(bounds))
        painter.setClipRect(area, Qt::IntersectClip);
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    line.draw(&painter, QPointF(area.x() + left, area.y() + top));
}

} // namespace platform::vcl
