/*
 * Converts between 8-bit bytes and QString, with one code page name shared by both directions so
 * that they stay inverse.
 */
#include "AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace platform {

namespace {
constexpr const char *CodePage = "Windows-1252";
}

QString fromAnsi(QByteArrayView bytes)
{
    QStringDecoder decoder(CodePage);
    return decoder.decode(bytes);
}

QByteArray toAnsi(QStringView text)
{
    QStringEncoder encoder(CodePage);
    return encoder.encode(text);
}

} // namespace platform
