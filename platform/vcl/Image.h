#pragma once

#include <QPixmap>
#include <QWidget>

namespace platform::vcl {

// A picture control: the picture at its own size from the top left corner,
// neither stretched nor centred. A picture without transparency that covers
// the whole control makes it opaque, so nothing beneath is painted first.
class Image : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap)

public:
    explicit Image(QWidget *parent = nullptr);

    QPixmap pixmap() const { return m_picture; }
    void setPixmap(const QPixmap &picture);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateOpaqueness();

    QPixmap m_picture;
};

} // namespace platform::vcl
