#include "untfrmvanduupdate.h"

#include "Application.h"
#include "Files.h"
#include "FormLook.h"
#include "bde/Session.h"
#include "UMySQL.h"
#include "Unit1.h"
#include "uAguarde.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QtEndian>

using namespace platform::vcl;

Tfrmvanduupdate *frmvanduupdate = nullptr;

namespace {

// The scrambling scheme's fixed factor, shared with the tools that store the
// scrambled values.
constexpr int kScrambleFactor = 3;

constexpr std::uint32_t kErrorCantRead = 1012;

[[noreturn]] void throwCantRead()
{
    throw platform::RegistryError(kErrorCantRead, platform::systemErrorMessage(kErrorCantRead));
}

// Trim as the platform does it: blanks and control characters at both ends.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= u' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= u' ')
        --last;
    return text.mid(first, last - first);
}

bool archiverUnder(const QString &directory)
{
    return platform::files::fileExists(directory + QStringLiteral("\\winrar\\winrar.exe"));
}

} // namespace

QString Unscramble(const QString &scrambled)
{
    if (scrambled.isEmpty())
        return {};
    const QChar keyChar = scrambled.at(0);
    const int key = keyChar >= u'0' && keyChar <= u'9' ? keyChar.unicode() - u'0' : 0;
    QString plain;
    plain.reserve(scrambled.size() - 1);
    for (qsizetype i = 1; i < scrambled.size(); ++i) {
        const int code = (int(scrambled.at(i).unicode()) - kScrambleFactor * key) & 0xFF;
        plain.append(QChar(char16_t(code)));
    }
    return plain;
}

RegistryValue ReadRegistryValue(platform::RegistryRoot root, const QString &keyPath, const QString &valueName)
{
    platform::RegistryKey registry;
    registry.open(root, keyPath);
    const std::optional<platform::RegistryData> data = registry.value(valueName);
    if (!data)
        throwCantRead();
    switch (data->type) {
    case platform::RegSz:
    case platform::RegExpandSz: {
        const QByteArray &bytes = data->bytes;
        QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
        const qsizetype end = text.indexOf(QChar(u'\0'));
        return end < 0 ? text : text.left(end);
    }
    case platform::RegDword:
        if (data->bytes.size() != 4)
            throwCantRead();
        return qFromLittleEndian<std::int32_t>(data->bytes.constData());
    case platform::RegBinary:
        return QString::fromLatin1(data->bytes);
    default:
        throwCantRead();
    }
}

QString RegistryValueText(const RegistryValue &value)
{
    if (const auto *number = std::get_if<std::int32_t>(&value))
        return QString::number(*number);
    return std::get<QString>(value);
}

Tfrmvanduupdate::Tfrmvanduupdate()
    : Timer2(new QTimer(this))
{
    loadFormImages();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setUpLook();
    setUpComponents();
    centerOnDesktop(this);
    selectFirst(Memo1);

    platform::guarded([this] { FormCreate(); });
}

void Tfrmvanduupdate::setUpLook()
{
    setControlColor(this, clBtnFace);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    setControlColor(Panel1, clWhite);
    Label1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 19, true));
    setFontColor(Label1, clBlue);
    Label2->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    setFontColor(Label2, clBlack);

    for (QLabel *label : {Label6, Label4, Label5}) {
        label->setFont(pixelFont(QStringLiteral("Verdana"), 16));
        setFontColor(label, clNavy);
    }
    for (QLabel *label : {Label7, Label8, Label9, lblstatus}) {
        label->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
        setFontColor(label, label == lblstatus ? clBlack : clRed);
    }
    for (QLabel *label : {Label10, Label11}) {
        label->setFont(pixelFont(QStringLiteral("Verdana"), 15, true));
        setFontColor(label, clMaroon);
    }
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView3})
        tree->setFont(pixelFont(QStringLiteral("Courier New"), 13, true));
    for (QPlainTextEdit *memo : {Memo1, Memo2, Memo3})
        memo->setFont(pixelFont(QStringLiteral("Courier New"), 13));
    Gauge1->setForeColor(clYellow);
    Button1->setFont(pixelFont(QStringLiteral("Verdana"), 16, true));
    Button3->setFont(pixelFont(QStringLiteral("Verdana"), 19, true));
    for (QPushButton *button : {Button1, Button3})
        setFontColor(button, clBlack);
}

void Tfrmvanduupdate::setUpComponents()
{
    StatusBar1->addWidget(StatusPanel1, 1);

    for (int i = 0; i < 5; ++i)
        ImageList1.append(QIcon(QStringLiteral(":/images/ball%1.png").arg(i)));

    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &Tfrmvanduupdate::Timer2Timer);

    Database1.setAliasName(QStringLiteral("KESPQUOREL"));
    Database1.setDatabaseName(QStringLiteral("SISKESP"));
    Query1.setDatabase(&Database1);
}

QString Tfrmvanduupdate::GetAliasParam(const QString &aliasName, const QString &paramName)
{
    QString value;
    if (aliasName.isEmpty() || paramName.isEmpty())
        return value;
    try {
        const QStringList lines = platform::bde::Session::defaultSession().aliasParams(aliasName);
        const QString prefix = paramName + QLatin1Char('=');
        const QString databaseName = QStringLiteral("DATABASE NAME=");
        const bool serverName = paramName == QLatin1String("SERVER NAME");
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                value = line.mid(prefix.size()).left(100);
            else if (serverName && line.startsWith(databaseName))
                value = line.mid(databaseName.size()).left(100);
        }
    } catch (const std::exception &) {
        // An alias the session does not know, or no session at all: no value.
    }
    return value;
}

QString Tfrmvanduupdate::GetProgramFilesDir()
{
    const QString directory = RegistryValueText(ReadRegistryValue(
        platform::RegistryRoot::LocalMachine, QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
        QStringLiteral("ProgramFilesDir")));
    if (archiverUnder(directory))
        return directory;
    const qsizetype x86 = directory.indexOf(QLatin1String("(X86)"), 0, Qt::CaseInsensitive);
    if (x86 >= 0) {
        const QString native = trimBlanks(directory.left(x86));
        if (archiverUnder(native))
            return native;
    }
    return directory;
}

void Tfrmvanduupdate::FormCreate()
{
    QStringList &params = Database1.params();
    params.clear();
    params.append(QStringLiteral("USER NAME=") + Unscramble(MySQLUser()));
    params.append(QStringLiteral("PASSWORD=") + Unscramble(MySQLPassword()));
}

void Tfrmvanduupdate::FormShow()
{
    ProgramFilesFolder = GetProgramFilesDir();
    if (!Form1 || Form1->Tag == 0) {
        Timer2->start();
        return;
    }
    delete Form1;
    Form1 = nullptr;
}

void Tfrmvanduupdate::Timer2Timer()
{
    platform::guarded([this] {
        Timer2->stop();
        close();
    });
}

void Tfrmvanduupdate::FormClose()
{
    delete aguarde;
    aguarde = nullptr;
}

void Tfrmvanduupdate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(); });
}

void Tfrmvanduupdate::closeEvent(QCloseEvent *event)
{
    platform::guarded([this] { FormClose(); });
    QWidget::closeEvent(event);
    // Closing the main window ends the program.
    platform::Application::terminate();
}
