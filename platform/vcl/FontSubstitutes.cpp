#include "FontSubstitutes.h"

#include <QFont>
#include <QStringList>

namespace platform::vcl {

void SubstituteWindowsFonts()
{
    // Qt turns to these only for a face the machine does not have.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), QStringList{QStringLiteral("Liberation Mono")});
    QFont::insertSubstitutions(QStringLiteral("Verdana"), QStringList{QStringLiteral("DejaVu Sans")});
}

} // namespace platform::vcl
