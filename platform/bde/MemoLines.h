#pragma once

#include <QString>
#include <QStringList>

namespace platform::bde {

// The lines of a memo text as a memo without word wrap shows them: a line
// ends at CR LF, at a lone CR or at a lone LF; a line break at the very end
// opens no further line, so an empty text has no line.
QStringList memoLines(const QString &text);

} // namespace platform::bde
