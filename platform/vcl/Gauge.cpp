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
    m_min = value;
    m_max = std::max(m_max, value);
    setProgress(m_progress);
    update();
}

void Gauge::setMaxValue(int value)
{
    m_max = value;
    m_min = std::min(m_min, value);
    setProgress(m_progress);
    update();
}

void Gauge::setProgress(int value)
{
    m_progress = std::clamp(value, m_min, m_max);
    update();
}

void Gauge::setForeColor(TColor color)
{
    m_foreColor = color;
    update();
}

void Gauge::setBackColor(TColor color)
{
    m_backColor = color;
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
    painter.setPen(Qt::black);
    painter.setBrush(m_backColor.toQColor());
    painter.drawRect(frame.adjusted(0, 0, -1, -1));

    const QRect inside = frame.adjusted(1, 1, -1, -1);
    QRect filled = inside;
    filled.setWidth(inside.width() * percentDone() / 100);
    painter.fillRect(filled, m_foreColor.toQColor());

    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(inside, Qt::AlignCenter, text());
}

} // namespace platform::vcl
