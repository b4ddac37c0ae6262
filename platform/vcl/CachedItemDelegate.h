#pragma once

#include <QCache>
#include <QBrush>
#include <QFont>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace platform::vcl {

// Draws an item as the view's style does, once for each look it takes, and
// copies that picture on later paints. Shaping a row's text costs far more
// than copying its pixels, and a view repainted at every step of a long job
// shows the same few rows again and again.
class CachedItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CachedItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Everything of an item's option that the style's drawing of it reads.
    struct Look
    {
        Look(const QStyleOptionViewItem &item, QRgb ground);
        bool operator==(const Look &) const = default;

        const QStyle *style;
        qint64 icon;
        qint64 palette;
        QFont font;
        QString text;
        QBrush background;
        QSize size;
        QSize decorationSize;
        QRgb ground;
        int state, features, displayAlignment, decorationAlignment, decorationPosition, elideMode, position,
            checkState, direction;
        bool decorationSelected;
    };
    friend size_t qHash(const Look &look, size_t seed);

    mutable QCache<Look, QPixmap> m_pictures;
};

} // namespace platform::vcl
