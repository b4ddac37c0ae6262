#pragma once

#include <QLabel>
#include <QTextLayout>
#include <memory>
#include <vector>

namespace platform::vcl {

// A label that keeps the laid-out form of the last few one-line texts it
// showed. A label written at every step of a long job goes back and forth
// between a handful of texts, and laying a text out costs more than drawing
// it. Anything but a plain line of text is drawn as any label draws it.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool showsPlainLine() const;
    const QTextLayout &layoutOf(const QString &text);

    std::vector<std::unique_ptr<QTextLayout>> m_layouts; // the most recent first
};

} // namespace platform::vcl
