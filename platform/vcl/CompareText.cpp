#include "platform/vcl/CompareText.h"

#include <QCollator>
#include <QLocale>

namespace platform::vcl {

int AnsiStrLIComp(const QString &first, const QString &second, qsizetype maxLength)
{
    // The user's default locale is taken once, as the process starts using it.
    static const QCollator collator = [] {
        QCollator c{QLocale::system()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(QStringView(first).left(maxLength), QStringView(second).left(maxLength));
}

} // namespace platform::vcl
