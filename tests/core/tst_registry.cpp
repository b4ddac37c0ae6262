/*
 * Checks RegistryKey against files in the registry editor's text export format. A data row holds a
 * whole file as bytes; the test writes it to a fresh temporary directory, opens a key and compares
 * the outcome. The way to the file leads through the environment: init() writes an ini naming
 * registry.reg and points VANDUUPDATE_INI at it, which has to happen before a key is opened. Three
 * outcomes are kept apart: a value or its absence, a RegistryError with a system code when a key
 * cannot be opened, and an Error naming the line when the file cannot be parsed.
 */
#include "Registry.h"
#include "TestFiles.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;

Q_DECLARE_METATYPE(platform::RegistryRoot)

namespace {

const QByteArray kHeader5 = "Windows Registry Editor Version 5.00\r\n\r\n";
const QByteArray kHeader4 = "REGEDIT4\r\n\r\n";
// Spelt SOFTWARE here but asked for as Software in the tables, so most lookups through it also
// need matching without regard to case.
const QByteArray kKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n";

// As the registry editor writes a 5.00 export: UTF-16LE behind a byte-order mark.
QByteArray utf16File(const QByteArray &utf8Body)
{
    // QStringEncoder writes no byte-order mark by default, so the two bytes are put in front by
    // hand. The header is added here too; callers pass the body alone.
    return "\xFF\xFE" + QStringEncoder(QStringConverter::Utf16LE).encode(QString::fromUtf8(kHeader5 + utf8Body));
}

QByteArray utf16z(const QString &text)
{
    // The terminator is encoded with the text, since string values are expected to include it: "w"
    // becomes the four bytes 77 00 00 00.
    return QStringEncoder(QStringConverter::Utf16LE).encode(text + QChar(0));
}

} // namespace

class TestRegistry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, not once per test function, so no row sees the
    // registry file of another.
    void init();

    void value_data();
    void value();
    void missingValue_data();
    void missingValue();
    void openFails_data();
    void openFails();
    void malformed_data();
    void malformed();
    void readAnewOnEveryOpen();
    void systemErrorMessage_data();
    void systemErrorMessage();

private:
    void writeRegistry(const QByteArray &contents);
    QString registryPath() const { return m_dir->filePath("registry.reg"); }

    // Assigning a new directory in init() destroys the previous one, which deletes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRegistry::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QString ini = m_dir->filePath("vanduupdate.ini");
    // The registry file is named without a directory, while registryPath() lies beside the ini.
    // The two agree because a relative name is resolved against the ini's own directory. The
    // registry file itself is not created here; the row without one depends on that.
    QVERIFY(testfiles::write(ini, "[Platform]\nRegistryFile=registry.reg\n"));
    qputenv("VANDUUPDATE_INI", ini.toLocal8Bit());
}

void TestRegistry::writeRegistry(const QByteArray &contents)
{
    QVERIFY(testfiles::write(registryPath(), contents));
}

void TestRegistry::value_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");
    // Qt Test matches the type of a cell against its column, hence the uint() casts around the
    // type constants below.
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("bytes");

    const QString cv = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion");
    const QByteArray pf = "\"ProgramFilesDir\"=\"/opt/Program Files (x86)\"\r\n";
    const QByteArray pfData = utf16z("/opt/Program Files (x86)");

    // This row and the next two hold the same value in UTF-16, UTF-8 and ANSI files; the resulting
    // bytes must be UTF-16LE in all three.
    QTest::newRow("5.00 UTF-16 string") << utf16File(kKey + pf) << cv << "ProgramFilesDir" << uint(RegSz) << pfData;
    QTest::newRow("5.00 UTF-8 string") << kHeader5 + kKey + pf << cv << "ProgramFilesDir" << uint(RegSz) << pfData;
    QTest::newRow("REGEDIT4 string") << kHeader4 + kKey + pf << cv << "ProgramFilesDir" << uint(RegSz) << pfData;
    QTest::newRow("key and name in other case")
        << utf16File(kKey + pf) << "\\SOFTWARE\\MICROSOFT\\windows\\currentversion" << "programfilesdir"
        << uint(RegSz) << pfData;
    QTest::newRow("path without leading backslash")
        << kHeader5 + kKey + pf << "Software\\Microsoft\\Windows\\CurrentVersion" << "ProgramFilesDir" << uint(RegSz)
        << pfData;
    // The file holds C:\\dir\\\"q\" between the outer quotes. A doubled backslash gives one and a
    // backslash before a quote gives the quote, so the value reads C:\dir\"q".
    QTest::newRow("escapes") << kHeader5 + kKey + "\"a\"=\"C:\\\\dir\\\\\\\"q\\\"\"\r\n" << cv << "a" << uint(RegSz)
                             << utf16z("C:\\dir\\\"q\"");
    QTest::newRow("non-ASCII in UTF-16")
        << utf16File(kKey + "\"d\"=\"/opt/Programação\"\r\n") << cv << "d" << uint(RegSz)
        << utf16z(QStringLiteral("/opt/Programação"));
    // Under the REGEDIT4 header the single bytes E7 and E3 are letters of the ANSI code page. Read
    // as UTF-8 they would be invalid.
    QTest::newRow("REGEDIT4 in ANSI") << kHeader4 + kKey + "\"d\"=\"Programa\xE7\xE3o\"\r\n" << cv << "d"
                                      << uint(RegSz) << utf16z(QStringLiteral("Programação"));
    // Bytes 80 to 9F tell Windows-1252 from Latin-1, where they are control codes. A Latin-1
    // decoder would pass the row above and fail here, where 93, 94 and 80 must become curly quotes
    // and the euro sign.
    QTest::newRow("REGEDIT4 in ANSI, Windows-1252 letters")
        << kHeader4 + kKey + "\"d\"=\"\x93Programa\x94 \x80\"\r\n" << cv << "d" << uint(RegSz)
        << utf16z(QStringLiteral("“Programa” €"));
    // A 5.00 file without a byte-order mark is read as UTF-8, so C3 A3 is one letter.
    QTest::newRow("default value") << kHeader5 + kKey + "@=\"padr\xC3\xA3o\"\r\n" << cv << "" << uint(RegSz)
                                   << utf16z(QStringLiteral("padrão"));
    // The digits give the number, the bytes its little-endian form: 2a is stored as 2a 00 00 00.
    // The explicit length is needed because QByteArray would otherwise stop at the first zero.
    QTest::newRow("dword") << kHeader5 + kKey + "\"n\"=dword:0000002a\r\n" << cv << "n" << uint(RegDword)
                           << QByteArray("\x2a\0\0\0", 4);
    // FFFFFFFE is above the largest signed 32-bit number, so the parser has to read it as
    // unsigned. The upper-case DWORD must be accepted as well.
    QTest::newRow("dword, all bits") << kHeader5 + kKey + "\"n\"=DWORD:FFFFFFFE\r\n" << cv << "n" << uint(RegDword)
                                     << QByteArray("\xfe\xff\xff\xff", 4);
    QTest::newRow("binary") << kHeader5 + kKey + "\"b\"=hex:01,ff,00\r\n" << cv << "b" << uint(RegBinary)
                            << QByteArray("\x01\xff\x00", 3);
    // A value without bytes is still a value: has_value() must be true, unlike for a name that is
    // not there.
    QTest::newRow("empty binary") << kHeader5 + kKey + "\"b\"=hex:\r\n" << cv << "b" << uint(RegBinary) << QByteArray();
    // A backslash at the end of a line joins the next one, whose leading blanks do not count.
    // Three lines of the file give one value of four bytes.
    QTest::newRow("continued lines") << kHeader5 + kKey + "\"b\"=hex:01,02,\\\r\n  03,\\\r\n  04\r\n" << cv << "b"
                                     << uint(RegBinary) << QByteArray("\x01\x02\x03\x04", 4);
    // In a 5.00 file the bytes of hex(2) are UTF-16LE already and pass through unchanged. The text
    // stays %A%; no variable is expanded.
    QTest::newRow("5.00 expandable") << kHeader5 + kKey + "\"e\"=hex(2):25,00,41,00,25,00,00,00\r\n" << cv << "e"
                                     << uint(RegExpandSz) << utf16z("%A%");
    // REGEDIT4 stores the same text with one byte per character, so the four bytes must be widened
    // to eight to match the row above.
    QTest::newRow("REGEDIT4 expandable, ANSI") << kHeader4 + kKey + "\"e\"=hex(2):25,41,25,00\r\n" << cv << "e"
                                               << uint(RegExpandSz) << utf16z("%A%");
    QTest::newRow("REGEDIT4 expandable, Windows-1252 letters")
        << kHeader4 + kKey + "\"e\"=hex(2):80,8a,00\r\n" << cv << "e" << uint(RegExpandSz) << utf16z(QStringLiteral("€Š"));
    // The zeros between the strings have to survive the widening. Five ANSI bytes become ten: a,
    // zero, b, zero and the closing zero that utf16z() adds to the expected text.
    QTest::newRow("REGEDIT4 multi-string, ANSI") << kHeader4 + kKey + "\"m\"=hex(7):61,00,62,00,00\r\n" << cv << "m"
                                                 << uint(RegMultiSz) << utf16z(QString("a") + QChar(0) + "b" + QChar(0));
    // Plain hex is binary even when its bytes look like text, so 61 00 stays two bytes and is not
    // widened.
    QTest::newRow("REGEDIT4 binary kept") << kHeader4 + kKey + "\"b\"=hex:61,00\r\n" << cv << "b" << uint(RegBinary)
                                          << QByteArray("a\0", 2);
    // The type in brackets is hexadecimal: b is 11, the code of a 64-bit number. The last byte,
    // 80, is the highest one and sets the top bit.
    QTest::newRow("qword") << kHeader5 + kKey + "\"q\"=hex(b):01,00,00,00,00,00,00,80\r\n" << cv << "q"
                           << uint(RegQword) << QByteArray("\x01\0\0\0\0\0\0\x80", 8);
    QTest::newRow("none type") << kHeader5 + kKey + "\"z\"=hex(0):\r\n" << cv << "z" << uint(RegNone) << QByteArray();
    // The key appears twice and its entries are merged. n and N are one name, so the second line
    // replaces both the type and the data of the first.
    QTest::newRow("later line wins") << kHeader5 + kKey + "\"n\"=dword:1\r\n" + kKey + "\"N\"=\"two\"\r\n" << cv << "n"
                                     << uint(RegSz) << utf16z("two");
    QTest::newRow("comments and blank lines")
        << kHeader5 + "; exported\r\n\r\n" + kKey + "; the value\r\n" + pf << cv << "ProgramFilesDir" << uint(RegSz)
        << pfData;
    QTest::newRow("LF line ends") << QByteArray("REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n\"v\"=\"w\"\n") << "\\A" << "v"
                                  << uint(RegSz) << utf16z("w");
    // A lone backslash leaves no path below the root, so the root itself is opened.
    QTest::newRow("root key") << kHeader5 + "[HKEY_LOCAL_MACHINE]\r\n\"r\"=\"root\"\r\n" << "\\" << "r" << uint(RegSz)
                              << utf16z("root");
}

void TestRegistry::value()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, name);
    QFETCH(uint, type);
    QFETCH(QByteArray, bytes);
    writeRegistry(file);

    RegistryKey reg;
    reg.open(RegistryRoot::LocalMachine, key);
    QVERIFY(reg.isOpen());
    const auto data = reg.value(name);
    QVERIFY(data.has_value());
    QCOMPARE(data->type, type);
    QCOMPARE(data->bytes, bytes);
    reg.close();
    QVERIFY(!reg.isOpen());
    // A closed key must answer with no value; data kept from before close() would show here.
    QVERIFY(!reg.value(name).has_value());
}

void TestRegistry::missingValue_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    QTest::newRow("no such name") << kHeader5 + kKey + "\"Other\"=\"x\"\r\n"
                                  << "\\Software\\Microsoft\\Windows\\CurrentVersion" << "ProgramFilesDir";
    QTest::newRow("removed by a later line") << kHeader5 + kKey + "\"v\"=\"x\"\r\n\"v\"=-\r\n"
                                             << "\\Software\\Microsoft\\Windows\\CurrentVersion" << "v";
    // Software\Microsoft has no line of its own in the file; it can be opened because a listed key
    // lies below it. The value belongs to that lower key and must not show through.
    QTest::newRow("value of a subkey") << kHeader5 + kKey + "\"v\"=\"x\"\r\n" << "\\Software\\Microsoft" << "v";
    // The same path exists under both roots, so a lookup that left out the root would find the
    // value.
    QTest::newRow("value of another root")
        << kHeader5 + "[HKEY_LOCAL_MACHINE\\Software]\r\n[HKEY_CURRENT_USER\\Software]\r\n\"v\"=\"x\"\r\n"
                                         << "\\Software" << "v";
    QTest::newRow("no default value") << kHeader5 + kKey + "\"v\"=\"x\"\r\n"
                                      << "\\Software\\Microsoft\\Windows\\CurrentVersion" << "";
}

// The key opens (it is listed, lies above a listed one or is a root) but has no such value.
void TestRegistry::missingValue()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QString, name);
    writeRegistry(file);

    RegistryKey reg;
    // A failed open throws, as openFails() checks, so getting past this call already proves that
    // the key was found.
    reg.open(RegistryRoot::LocalMachine, key);
    QVERIFY(!reg.value(name).has_value());
}

void TestRegistry::openFails_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("message");

    const QString notFound = QStringLiteral("The system cannot find the file specified.");
    QTest::newRow("missing key") << kHeader5 + kKey << "\\Software\\Borland" << 2u << notFound;
    // Micro is a prefix of Microsoft as text, but parents are matched by whole path parts, so this
    // key does not exist.
    QTest::newRow("name prefix is no parent") << kHeader5 + kKey << "\\Software\\Micro" << 2u << notFound;
    // The minus sign removes a key with all below it: the key asked for was listed first and goes
    // when its ancestor is deleted.
    QTest::newRow("removed key") << kHeader5 + kKey + "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft]\r\n"
                                 << "\\Software\\Microsoft\\Windows\\CurrentVersion" << 2u << notFound;
    QTest::newRow("no registry file") << QByteArray() << "\\Software" << 2u << notFound;
    QTest::newRow("registry file is a directory") << QByteArray("dir") << "\\Software" << 5u << "Access is denied.";
}

void TestRegistry::openFails()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(uint, code);
    QFETCH(QString, message);
    // The file column doubles as a switch in this table: "dir" puts a directory where the file
    // should be, and empty contents leave the path without a file. In malformed() empty contents
    // are written as an empty file instead.
    if (file == "dir")
        QVERIFY(QDir().mkpath(registryPath()));
    else if (!file.isEmpty())
        writeRegistry(file);

    RegistryKey reg;
    try {
        reg.open(RegistryRoot::LocalMachine, key);
        // QFAIL returns from the test and throws nothing, so the handler below does not see it.
        QFAIL("the key opened");
    } catch (const RegistryError &e) {
        QCOMPARE(e.code(), code);
        QCOMPARE(e.message(), message);
    }
    // A key that failed to open must not be left half open.
    QVERIFY(!reg.isOpen());
}

void TestRegistry::malformed_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");

    QTest::newRow("unknown header") << QByteArray("Windows Registry Editor Version 6.00\r\n") << 1;
    QTest::newRow("no header") << kKey + "\"v\"=\"x\"\r\n" << 1;
    QTest::newRow("empty file") << QByteArray() << 1;
    QTest::newRow("stray text") << kHeader5 + kKey + "ProgramFilesDir=x\r\n" << 4;
    QTest::newRow("value before any key") << kHeader5 + "\"v\"=\"x\"\r\n" << 3;
    QTest::newRow("unknown root") << kHeader5 + "[HKEY_LOCAL\\Software]\r\n" << 3;
    QTest::newRow("key without bracket") << kHeader5 + "[HKEY_LOCAL_MACHINE\\Software\r\n" << 3;
    QTest::newRow("no equals sign") << kHeader5 + kKey + "\"v\" \"x\"\r\n" << 4;
    QTest::newRow("unterminated name") << kHeader5 + kKey + "\"v=\"x\r\n" << 4;
    QTest::newRow("unterminated text") << kHeader5 + kKey + "\"v\"=\"x\r\n" << 4;
    // A backslash must be doubled in the file; \P is no known escape.
    QTest::newRow("unknown escape") << kHeader5 + kKey + "\"v\"=\"C:\\Program Files\"\r\n" << 4;
    QTest::newRow("text after the quote") << kHeader5 + kKey + "\"v\"=\"x\"y\r\n" << 4;
    QTest::newRow("bad dword") << kHeader5 + kKey + "\"v\"=dword:xyz\r\n" << 4;
    // Nine digits, 100000000, are one more than FFFFFFFF, the largest 32-bit number.
    QTest::newRow("dword too long") << kHeader5 + kKey + "\"v\"=dword:100000000\r\n" << 4;
    QTest::newRow("empty dword") << kHeader5 + kKey + "\"v\"=dword:\r\n" << 4;
    QTest::newRow("bad hex byte") << kHeader5 + kKey + "\"v\"=hex:01,0g\r\n" << 4;
    QTest::newRow("hex byte too long") << kHeader5 + kKey + "\"v\"=hex:100\r\n" << 4;
    QTest::newRow("bad hex type") << kHeader5 + kKey + "\"v\"=hex(z):00\r\n" << 4;
    QTest::newRow("bad continued data") << kHeader5 + kKey + "\"b\"=hex:01,\\\r\n  zz\r\n\"c\"=\"x\"\r\n" << 4;
    QTest::newRow("line after continued data") << kHeader5 + kKey + "\"b\"=hex:01,\\\r\n  02\r\nbad\r\n" << 6;
    QTest::newRow("unknown data") << kHeader5 + kKey + "\"v\"=qword:1\r\n" << 4;
}

void TestRegistry::malformed()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    writeRegistry(file);

    RegistryKey reg;
    try {
        // Several of these files do not hold this key at all. The fault in the file has to be
        // reported before the lookup can end in "not found".
        reg.open(RegistryRoot::LocalMachine, "\\Software");
        QFAIL("a malformed file opened");
    } catch (const RegistryError &e) {
        // Handlers are tried in order. This one stands first so that a system error is named as
        // such instead of failing on the message below.
        QFAIL(qPrintable("a system error in place of the file's fault: " + e.message()));
    } catch (const Error &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Registry file %1, line %2: ").arg(registryPath()).arg(line)),
                 qPrintable(e.message()));
    }
    QVERIFY(!reg.isOpen());
}

void TestRegistry::readAnewOnEveryOpen()
{
    writeRegistry(kHeader5 + "[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"one\"\r\n");
    RegistryKey reg;
    reg.open(RegistryRoot::LocalMachine, "\\A");
    writeRegistry(kHeader5 + "[HKEY_LOCAL_MACHINE\\A]\r\n\"v\"=\"two\"\r\n");
    // An open key keeps what it read at open(); rewriting the file does not reach it.
    QCOMPARE(reg.value("v")->bytes, utf16z("one"));
    // Opened again without close() in between, which must drop the old contents and read the file
    // anew.
    reg.open(RegistryRoot::LocalMachine, "\\A");
    QCOMPARE(reg.value("v")->bytes, utf16z("two"));
}

void TestRegistry::systemErrorMessage_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("file not found") << 2u << "The system cannot find the file specified.";
    QTest::newRow("access denied") << 5u << "Access is denied.";
    QTest::newRow("cannot read") << 1012u << "The configuration registry key could not be read.";
}

void TestRegistry::systemErrorMessage()
{
    QFETCH(uint, code);
    QFETCH(QString, message);
    // The namespace is needed: inside this class the bare name would find the test slot of the
    // same name, which hides the function.
    QCOMPARE(platform::systemErrorMessage(code), message);
}

// Creates a QCoreApplication, so the tests run without a display. The moc file follows because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRegistry)
#include "tst_registry.moc"
