#pragma once

#include <QFrame>

namespace platform::vcl {

// A panel: a frame whose bevel is drawn only when a paint reaches it. The
// controls on a panel are repainted far more often than its border, which
// lies away from them.
class Panel : public QFrame
{
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace platform::vcl
