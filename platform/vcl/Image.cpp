#include "platform/vcl/Image.h"

#include <QPaintEvent>
#include <QPainter>

namespace platform::vcl {

Image::Image(QWidget *parent)
    : QWidget(parent)
{
}

void Image::setPixmap(const QPixmap &picture)
{
    m_picture = picture;
    updateOpaqueness();
    update();
}

void Image::paintEvent(QPaintEvent *event)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // The region left by opaque controls above is many rectangles. Clipped to
    // all of them at once the picture is blended span by span, many times
    // slower than a copy; clipped to one at a time it is copied.
    for (const QRect &part : event->region()) {
        painter.setClipRect(part);
        painter.drawPixmap(0, 0, m_picture);
    }
}

void Image::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateOpaqueness();
}

void Image::updateOpaqueness()
{
    const QSize covered = m_picture.deviceIndependentSize().toSize();
    setAttribute(Qt::WA_OpaquePaintEvent, !m_picture.isNull() && !m_picture.hasAlphaChannel()
                                              && covered.width() >= width() && covered.height() >= height());
}

} // namespace platform::vcl
