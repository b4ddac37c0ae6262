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
    const Look before = look();
    m_min = value;
    m_max = std::max(m_max, value);
    m_progress = std::clamp(m_progress, m_min, m_max);
    updateIfChanged(before);
}

void Gauge::setMaxValue(int value)
{
    const Look before = look();
    m_max = value;
    m_min = std::min(m_min, value);
    m_progress = std::clamp(m_progress, m_min, m_max);
    updateIfChanged(before);
}

void Gauge::setProgress(int value)
{
    const Look before = look();
    m_progress = std::clamp(value, m_min, m_max);
    updateIfChanged(before);
}

void Gauge::setForeColor(TColor color)
{
    const Look before = look();
    m_foreColor = color;
    updateIfChanged(before);
}

void Gauge::setBackColor(TColor color)
{
    const Look before = look();
    m_backColor = color;
    updateIfChanged(before);
}

Gauge::Look Gauge::look() const
{
    return {m_min, m_max, m_progress, m_foreColor, m_backColor};
}

// A gauge set to what it already shows is not painted again: a running
// transfer sets it at every portion of data.
void Gauge::updateIfChanged(const Look &before)
{
    if (look() != before)
        update();
}

int Gauge::percentDone() const
{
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
    filled.setWidth(inside.width() * percentDone() / 100);
    painter.fillRect(filled, m_foreColor.toQColor());

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignCenter, text());
}

} // namespace platform::vcl
