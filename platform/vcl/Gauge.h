#pragma once

#include "platform/vcl/Color.h"

#include <QWidget>
#include <tuple>

namespace platform::vcl {

// The sample gauge as a horizontal bar: the part of the range covered by the
// progress is filled in the fore colour, and the percentage is written across
// the middle.
class Gauge : public QWidget
{
    Q_OBJECT

public:
    explicit Gauge(QWidget *parent = nullptr);

    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    int progress() const { return m_progress; }
    TColor foreColor() const { return m_foreColor; }
    TColor backColor() const { return m_backColor; }

    // The progress always stays within the range; moving a bound that passes
    // the other one drags it along.
    void setMinValue(int value);
    void setMaxValue(int value);
    void setProgress(int value);
    void setForeColor(TColor color);
    void setBackColor(TColor color);

    // Whole percent of the range covered, rounded down; 0 for an empty range.
    int percentDone() const;
    QString text() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // A gauge set to what it already shows is not painted again: a running
    // transfer sets it at every portion of data.
    template <typename Change>
    void changeLook(Change change)
    {
        const auto look = [this] { return std::tuple(m_min, m_max, m_progress, m_foreColor, m_backColor); };
        const auto before = look();
        change();
        if (look() != before)
            update();
    }

    int m_min = 0;
    int m_max = 100;
    int m_progress = 0;
    TColor m_foreColor = clBlack;
    TColor m_backColor = clWhite;
};

} // namespace platform::vcl
