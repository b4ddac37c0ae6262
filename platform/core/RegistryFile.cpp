/*
 * Turns the text of an exported registry file into a hash of keys, each with a hash of values, and
 * answers lookups from it. load reads the bytes, parse decodes them and runs a RegistryFileParser,
 * which applies the lines in file order to the RegistryFile it was given. Since additions and
 * removals take effect at once, the order of lines decides the result. Paths pass through
 * normalizedKey and value names through case folding on both storing and lookup, so the two must
 * change together.
 */
#include "RegistryFile.h"

#include "AnsiText.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringList>

namespace platform {

namespace {

// RegistryKey::open builds its paths from the same names; a root missing here would make the
// parser reject its keys.
const char *const kRootNames[] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS", "HKEY_CURRENT_CONFIG",
};

QByteArray utf16WithNul(const QString &text)
{
    // The terminating null is part of the stored data: "A" becomes the bytes 41 00 00 00.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return encoder.encode(text + QChar(0));
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isStringType(std::uint32_t type)
{
    return type == RegSz || type == RegExpandSz || type == RegMultiSz;
}

// The editor writes 5.00 files as UTF-16LE; a file written by hand is UTF-8,
// and an old REGEDIT4 file may still be in the ANSI code page.
QString decodeFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString text = utf8.decode(bytes);
    // hasError reports on the decoding just done, so it must come after it. One invalid sequence
    // anywhere sends the whole file through the ANSI code page.
    return utf8.hasError() ? fromAnsi(bytes) : text;
}

} // namespace

// Reads one file line by line; every fault names the file and the line.
class RegistryFileParser
{
public:
    RegistryFileParser(const QString &path, RegistryFile &target) : m_path(path), m_target(target) {}

    void run(const QString &text);

private:
    [[noreturn]] void fail(const QString &reason) const;
    void parseLine(const QString &line);
    void parseKey(const QString &line);
    void parseValue(const QString &line);
    QString parseQuoted(const QString &line, qsizetype &pos) const;
    std::optional<RegistryData> parseData(const QString &text) const;
    QByteArray parseHexBytes(const QString &text) const;
    std::uint32_t parseHexNumber(const QString &text, int maxDigits) const;

    QString m_path;
    // Held by reference, so the target must outlive the parser.
    RegistryFile &m_target;
    int m_lineNumber = 0;
    bool m_ansiStrings = false;
    // The key that value lines belong to; empty before the first key line and after a removal.
    QString m_key;
};

void RegistryFileParser::fail(const QString &reason) const
{
    throw Error(QStringLiteral("Registry file %1, line %2: %3").arg(m_path).arg(m_lineNumber).arg(reason));
}

void RegistryFileParser::run(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    m_lineNumber = 1;
    const QString header = lines.value(0).trimmed();
    if (header == QLatin1String("REGEDIT4"))
        m_ansiStrings = true;
    else if (header != QLatin1String("Windows Registry Editor Version 5.00"))
        fail(QStringLiteral("unknown header \"%1\"").arg(header));

    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Set before continuation lines are joined, so a fault in wrapped data is reported at the
        // line where the entry begins.
        m_lineNumber = int(i + 1);
        QString line = lines.at(i).trimmed();
        // A trailing backslash continues the line, as the editor wraps hex data.
        while (line.endsWith(u'\\') && i + 1 < lines.size()) {
            line.chop(1);
            // Advancing i here keeps the outer loop from parsing the continuation again:
            // "hex:01,\" followed by "02" is handled once, as "hex:01,02".
            line += lines.at(++i).trimmed();
        }
        parseLine(line);
    }
}

void RegistryFileParser::parseLine(const QString &line)
{
    if (line.isEmpty() || line.startsWith(u';'))
        return;
    if (line.startsWith(u'['))
        parseKey(line);
    else if (line.startsWith(u'"') || line.startsWith(u'@'))
        parseValue(line);
    else
        fail(QStringLiteral("neither a key nor a value"));
}

void RegistryFileParser::parseKey(const QString &line)
{
    if (!line.endsWith(u']'))
        fail(QStringLiteral("key without closing \"]\""));
    QString key = line.mid(1, line.size() - 2);
    // "[-HKEY_USERS\A]" removes the key; the minus must go before the root name is checked.
    const bool removal = key.startsWith(u'-');
    if (removal)
        key.remove(0, 1);
    if (!RegistryFile::isRootName(key.section(u'\\', 0, 0)))
        fail(QStringLiteral("unknown root key in \"%1\"").arg(key));
    if (removal) {
        m_target.removeKey(key);
        // With no current key, a value line straight after a removal fails instead of bringing the
        // key back.
        m_key.clear();
    } else {
        m_target.addKey(key);
        m_key = key;
    }
}

void RegistryFileParser::parseValue(const QString &line)
{
    if (m_key.isEmpty())
        fail(QStringLiteral("value outside of a key"));
    // Position 1 suits both forms: it is just past "@", or just past the opening quote, where
    // parseQuoted starts.
    qsizetype pos = 1;
    // The default value "@" is stored under the empty name.
    const QString name = line.startsWith(u'@') ? QString() : parseQuoted(line, pos);
    const QString rest = line.mid(pos).trimmed();
    if (!rest.startsWith(u'='))
        fail(QStringLiteral("value without \"=\""));
    if (const auto data = parseData(rest.mid(1).trimmed()))
        m_target.setValue(m_key, name, *data);
    else
        m_target.removeValue(m_key, name);
}

// The quoted text whose opening quote lies just before pos; pos ends after the
// closing quote. Only \\ and \" are escapes, as the editor writes them.
QString RegistryFileParser::parseQuoted(const QString &line, qsizetype &pos) const
{
    QString text;
    for (qsizetype i = pos; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'"') {
            pos = i + 1;
            return text;
        }
        if (c == u'\\') {
            // A backslash at the very end yields a null character here, which is neither escape
            // and so fails.
            const QChar escaped = i + 1 < line.size() ? line.at(i + 1) : QChar();
            if (escaped != u'\\' && escaped != u'"')
                fail(QStringLiteral("unknown escape in a quoted text"));
            ++i;
            text += escaped;
        } else {
            text += c;
        }
    }
    fail(QStringLiteral("quoted text without closing quote"));
}

// The data after "="; nothing for "-", which removes the value.
std::optional<RegistryData> RegistryFileParser::parseData(const QString &text) const
{
    if (text == QLatin1String("-"))
        return std::nullopt;
    if (text.startsWith(u'"')) {
        qsizetype pos = 1;
        const QString value = parseQuoted(text, pos);
        if (pos != text.size())
            fail(QStringLiteral("text after the closing quote"));
        return RegistryData{RegSz, utf16WithNul(value)};
    }
    // Used only to recognise the prefixes; the data itself is cut from the text as written.
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("dword:"))) {
        const std::uint32_t n = parseHexNumber(text.mid(6), 8);
        QByteArray bytes(4, '\0');
        // Lowest byte first, as Windows stores it: dword:0000000a becomes 0A 00 00 00.
        for (int i = 0; i < 4; ++i)
            bytes[i] = char((n >> (8 * i)) & 0xFF);
        return RegistryData{RegDword, bytes};
    }
    if (lower.startsWith(QLatin1String("hex:")))
        return RegistryData{RegBinary, parseHexBytes(text.mid(4))};
    if (lower.startsWith(QLatin1String("hex("))) {
        const qsizetype close = text.indexOf(QLatin1String("):"));
        if (close < 0)
            fail(QStringLiteral("hex type without \"):\""));
        // In "hex(2):41,00" close is 5, so the type is the one character at 4 and the bytes start
        // at 7.
        const std::uint32_t type = parseHexNumber(text.mid(4, close - 4), 8);
        QByteArray bytes = parseHexBytes(text.mid(close + 2));
        // REGEDIT4 writes string types in the ANSI code page; Windows keeps them as UTF-16.
        if (m_ansiStrings && isStringType(type))
            bytes = QStringEncoder(QStringConverter::Utf16LE).encode(fromAnsi(bytes));
        return RegistryData{type, bytes};
    }
    fail(QStringLiteral("unknown value data \"%1\"").arg(text));
}

QByteArray RegistryFileParser::parseHexBytes(const QString &text) const
{
    QByteArray bytes;
    // "hex:" is a valid value without data; splitting would give one empty item, which
    // parseHexNumber rejects.
    if (text.trimmed().isEmpty())
        return bytes;
    for (const QString &item : text.split(u',')) {
        const std::uint32_t byte = parseHexNumber(item.trimmed(), 2);
        bytes.append(char(byte));
    }
    return bytes;
}

std::uint32_t RegistryFileParser::parseHexNumber(const QString &text, int maxDigits) const
{
    bool ok = false;
    const uint n = text.toUInt(&ok, 16);
    // The digit test refuses signs and prefixes such as "0x1", whatever toUInt makes of them; the
    // length limit holds a byte to two digits and a dword to 32 bits.
    const bool plainDigits = !text.isEmpty() && text.size() <= maxDigits
        && std::all_of(text.begin(), text.end(), [](QChar c) { return isHexDigit(c); });
    if (!ok || !plainDigits)
        fail(QStringLiteral("bad hexadecimal number \"%1\"").arg(text));
    return n;
}

RegistryFile RegistryFile::load(const QString &path)
{
    QFile file(path);
    // Tested apart from opening, so that a missing file gives code 2 and an unreadable one code 5.
    if (!QFileInfo::exists(path))
        throw RegistryError(2, systemErrorMessage(2));
    if (!file.open(QIODevice::ReadOnly))
        throw RegistryError(5, systemErrorMessage(5));
    return parse(file.readAll(), path);
}

RegistryFile RegistryFile::parse(const QByteArray &contents, const QString &path)
{
    RegistryFile registry;
    // If the parser throws, the half-filled registry is dropped with it and the caller gets no
    // partial result.
    RegistryFileParser(path, registry).run(decodeFile(contents));
    return registry;
}

QString RegistryFile::normalizedKey(const QString &keyPath)
{
    // Leading, trailing and doubled separators vanish: "\HKEY_USERS\\A\" becomes "hkey_users\a".
    return keyPath.split(u'\\', Qt::SkipEmptyParts).join(u'\\').toCaseFolded();
}

bool RegistryFile::isRootName(const QString &name)
{
    return std::any_of(std::begin(kRootNames), std::end(kRootNames), [&](const char *root) {
        // Must ignore case, because hasKey passes a name that is already folded.
        return name.compare(QLatin1String(root), Qt::CaseInsensitive) == 0;
    });
}

bool RegistryFile::hasKey(const QString &keyPath) const
{
    const QString key = normalizedKey(keyPath);
    if (!key.contains(u'\\'))
        return isRootName(key);
    if (m_keys.contains(key))
        return true;
    // The separator at the end keeps "Soft" from matching a listed "Software".
    const QString prefix = key + u'\\';
    return std::any_of(m_keys.keyBegin(), m_keys.keyEnd(), [&](const QString &k) { return k.startsWith(prefix); });
}

std::optional<RegistryData> RegistryFile::value(const QString &keyPath, const QString &name) const
{
    const auto key = m_keys.constFind(normalizedKey(keyPath));
    if (key == m_keys.constEnd())
        return std::nullopt;
    const auto found = key->constFind(name.toCaseFolded());
    if (found == key->constEnd())
        return std::nullopt;
    return *found;
}

void RegistryFile::addKey(const QString &keyPath)
{
    // The lookup alone creates the entry; a key listed twice keeps the values it already has.
    m_keys[normalizedKey(keyPath)];
}

void RegistryFile::removeKey(const QString &keyPath)
{
    const QString key = normalizedKey(keyPath);
    const QString prefix = key + u'\\';
    // Takes the whole subtree, since subkeys are separate entries in the flat hash.
    m_keys.removeIf([&](const auto &entry) { return entry.key() == key || entry.key().startsWith(prefix); });
}

void RegistryFile::setValue(const QString &keyPath, const QString &name, const RegistryData &data)
{
    // insert replaces an existing value, which is how a later line wins.
    m_keys[normalizedKey(keyPath)].insert(name.toCaseFolded(), data);
}

void RegistryFile::removeValue(const QString &keyPath, const QString &name)
{
    m_keys[normalizedKey(keyPath)].remove(name.toCaseFolded());
}

} // namespace platform
