/*
 * Paints view items from a cache of finished pictures. paint() completes the style option, makes
 * sure the item lies on a plain background, then looks the picture up by its Look or has the style
 * draw it once and stores it. Two items share a picture exactly when their Looks are equal, so an
 * option field that changes the drawing must be part of Look.
 */
#include "platform/vcl/CachedItemDelegate.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>
#include <QWidget>

namespace platform::vcl {

namespace {

// Enough for the rows of a few views in each of their states.
constexpr qsizetype MaxCachedBytes = 4 * 1024 * 1024;

} // namespace

// Reads the style through item.widget, so the widget must not be null; paint() builds a Look only
// after finding the view. Of the rectangle only the size is kept, which lets equal rows at
// different positions share a picture.
CachedItemDelegate::Look::Look(const QStyleOptionViewItem &item, QRgb ground)
    : style(item.widget->style())
    , icon(item.icon.cacheKey())
    , palette(item.palette.cacheKey())
    , font(item.font)
    , text(item.text)
    , background(item.backgroundBrush)
    , size(item.rect.size())
    , decorationSize(item.decorationSize)
    , ground(ground)
    , state(int(item.state))
    , features(int(item.features))
    , displayAlignment(int(item.displayAlignment))
    , decorationAlignment(int(item.decorationAlignment))
    , decorationPosition(int(item.decorationPosition))
    , elideMode(int(item.textElideMode))
    , position(int(item.viewItemPosition))
    , checkState(int(item.checkState))
    , direction(int(item.direction))
    , decorationSelected(item.showDecorationSelected)
{
}

// Hashes only some of the fields. Looks that differ in the others merely collide, and operator==
// tells them apart.
size_t qHash(const CachedItemDelegate::Look &look, size_t seed)
{
    return qHashMulti(seed, look.text, look.icon, look.state, look.size.width(), look.palette, look.font);
}

CachedItemDelegate::CachedItemDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_pictures(MaxCachedBytes)
{
}

void CachedItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The picture is made on the view's own plain background; anything else
    // beneath, or a scaled device, is drawn as it comes.
    const auto *view = qobject_cast<const QAbstractItemView *>(item.widget);
    const QWidget *ground = view ? view->viewport() : nullptr;
    // The stored picture is opaque and made at one pixel per unit, so it fits only a single solid
    // ground colour and a painter that does no more than translate.
    if (!ground || !ground->autoFillBackground() || view->alternatingRowColors()
        || ground->palette().brush(ground->backgroundRole()).style() != Qt::SolidPattern
        || painter->device()->devicePixelRatio() != 1.0 || painter->transform().type() > QTransform::TxTranslate
        || item.rect.isEmpty()) {
        // Gets the untouched option, since the base class runs initStyleOption() itself.
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QColor groundColor = ground->palette().color(ground->backgroundRole());

    const Look look(item, groundColor.rgba());
    QPixmap picture;
    if (const QPixmap *kept = m_pictures.object(look)) {
        picture = *kept;
    } else {
        picture = QPixmap(item.rect.size());
        picture.fill(groundColor);
        QPainter canvas(&picture);
        QStyleOptionViewItem atOrigin = item;
        // The picture has its own origin: an item at (0, 40) is drawn at (0, 0) here and copied to
        // (0, 40) below.
        atOrigin.rect.moveTopLeft(QPoint());
        view->style()->drawControl(QStyle::CE_ItemViewItem, &atOrigin, &canvas, view);
        canvas.end();
        // The cost is in bytes: 200 by 20 pixels at depth 32 take 16000, so about 262 such
        // pictures fit.
        const qsizetype bytes = qsizetype(picture.width()) * picture.height() * picture.depth() / 8;
        // The cache owns the new pixmap and deletes it at once if it costs more than the limit, so
        // painting goes on from the local copy.
        m_pictures.insert(look, new QPixmap(picture), bytes);
    }
    painter->drawPixmap(item.rect.topLeft(), picture);
}

} // namespace platform::vcl
