#pragma once

#include <QString>

namespace platform::files {

// A file-name mask as the Windows file search reads it: "*" and "?" as usual,
// plus the old DOS rules the search applies on top (a "*" before a dot stops at
// the name's last dot, a dot before a wildcard or at the end also matches the
// end of a name without one, a "?" before a dot or at the end may match
// nothing). So "*.*" matches every name and "*." the names without a dot.
// Letter case is ignored.
class WildcardMask
{
public:
    explicit WildcardMask(const QString &mask);

    bool matches(const QString &name) const;

private:
    enum Token : char16_t { AnyRun = u'*', DosStar = 0xE000, DosQm, DosDot };

    static QString translate(const QString &mask);

    QString m_pattern; // literals case-folded, wildcards as Token
};

} // namespace platform::files
