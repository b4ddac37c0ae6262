#pragma once

#include <QStringList>

namespace platform::vcl {

// A text cut into lines as the platform's string list takes it: a break at
// every CR, every LF and every CR LF pair; a break at the very end adds no
// line, and an empty text has none.
QStringList TextLines(const QString &text);

} // namespace platform::vcl
