/*
 * Turns a progress value within a range into a two-tone bar with a centred percentage. The setters
 * make their assignments inside changeLook, which asks for a paint when the look differs
 * afterwards, and the range setters keep min <= progress <= max. The filled width and the text
 * both come from percentDone, so they agree.
 */
#include "platform/vcl/Gauge.h"

#include <QPainter>
#include <algorithm>

namespace platform::vcl {

Gauge::Gauge(QWidget *parent)
    : QWidget(parent)
{
}

void Gauge::setMinValue(int value)
{
    changeLook([&] {
        m_min = value;
        m_max = std::max(m_max, value);
        m_progress = std::clamp(m_progress, m_min, m_max);
    });
}

void Gauge::setMaxValue(int value)
{
    changeLook([&] {
        m_max = value;
        m_min = std::min(m_min, value);
        m_progress = std::clamp(m_progress, m_min, m_max);
    });
}

void Gauge::setProgress(int value)
{
    changeLook([&] { m_progress = std::clamp(value, m_min, m_max); });
}

void Gauge::setForeColor(TColor color)
{
    changeLook([&] { m_foreColor = color; });
}

void Gauge::setBackColor(TColor color)
{
    changeLook([&] { m_backColor = color; });
}

int Gauge::percentDone() const
{
    // Widened before subtracting, since a range from a negative minimum to a large maximum can
    // exceed an int. With a range of 0 to 200 and progress 70 the result is 35.
    const qint64 range = qint64(m_max) - m_min;
    if (range == 0)
        return 0;
    return int((qint64(m_progress) - m_min) * 100 / range);
}

QString Gauge::text() const
{
    return QString::number(percentDone()) + QLatin1Char('%');
}

QSize Gauge::sizeHint() const
{
    return {100, 20};
}

void Gauge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = rect();
    // A black line around the back colour, drawn as two fills.
    painter.fillRect(frame, Qt::black);
    const QRect inside = frame.adjusted(1, 1, -1, -1);
    painter.fillRect(inside, m_backColor.toQColor());
    QRect filled = inside;
    // An inside 98 pixels wide at 35 percent is filled for 98 * 35 / 100 = 34 pixels.
    filled.setWidth(inside.width() * percentDone() / 100);
    painter.fillRect(filled, m_foreColor.toQColor());

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignCenter, text());
}

} // namespace platform::vcl
