/*
 * Drives the message dialogs, the exception guard and the event queue of the application layer.
 * Several cases install a scoped responder that captures the dialog in place of a window; realBox
 * leaves it out and operates the actual box from a timer. The title set before the first case is
 * the caption that the later ones expect. Cases run in declaration order, and the one that ends
 * the event loop has to stay last.
 */
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Registry.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

using namespace platform;

// Lets the enum travel inside a QVariant, which the kind columns and QFETCH need.
Q_DECLARE_METATYPE(platform::ShownDialog::Kind)

namespace {

// What a real box showed, read while it waits for the user.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    int buttonCount = 0;
    QMessageBox::StandardButtons standardButtons;
};

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void displayText_data();
    void displayText();
    void seam_data();
    void seam();
    void nestedSeams();
    void realBox_data();
    void realBox();
    void guarded_data();
    void guarded();
    void guardedTimerTick();
    void processMessages();
    void terminateIsQueued();
};

void TestDialogs::initTestCase()
{
    Application::setTitle(QStringLiteral("VanduUpdate"));
}

void TestDialogs::displayText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    // A lone CR becomes one LF, so two in a row stay two breaks, while CR LF below gives a single
    // one.
    QTest::newRow("CR alone") << "N\xc3\xa3o foi poss\xc3\xadvel.\r\rTENTE MAIS TARDE."
                              << "N\xc3\xa3o foi poss\xc3\xadvel.\n\nTENTE MAIS TARDE.";
    QTest::newRow("CR LF") << "a\r\nb" << "a\nb";
    QTest::newRow("LF") << "a\nb" << "a\nb";
    QTest::newRow("CR at the end") << "a\r" << "a\n";
    QTest::newRow("no break") << "Conectado no FTP" << "Conectado no FTP";
}

void TestDialogs::displayText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(Dialogs::displayText(text), shown);
}

void TestDialogs::seam_data()
{
    QTest::addColumn<ShownDialog::Kind>("kind");
    QTest::newRow("plain") << ShownDialog::Kind::Plain;
    QTest::newRow("notice") << ShownDialog::Kind::Notice;
}

void TestDialogs::seam()
{
    QFETCH(ShownDialog::Kind, kind);
    QList<ShownDialog> shown;
    {
        ScopedDialogResponder responder([&](const ShownDialog &box) { shown << box; });
        QVERIFY(Dialogs::hasResponder());
        if (kind == ShownDialog::Kind::Plain)
            Dialogs::showMessage("um\rdois");
        else
            Dialogs::showNotice("um\rdois");
    }
    // The responder was destroyed at the closing brace, and that alone must have uninstalled it.
    QVERIFY(!Dialogs::hasResponder());
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).kind, kind);
    QCOMPARE(shown.at(0).caption, "VanduUpdate");
    // The responder gets the text with its CR untouched; the change to LF is seen in the real box,
    // as realBox checks.
    QCOMPARE(shown.at(0).text, "um\rdois");
}

// An inner seam answers while it lives; the outer one answers again after.
void TestDialogs::nestedSeams()
{
    QStringList outer;
    QStringList inner;
    // Each list records what its own responder received, so a box sent to both, or to the wrong
    // one, fails a comparison.
    ScopedDialogResponder outerResponder([&](const ShownDialog &box) { outer << box.text; });
    {
        ScopedDialogResponder innerResponder([&](const ShownDialog &box) { inner << box.text; });
        Dialogs::showMessage("dentro");
    }
    Dialogs::showMessage("fora");
    QCOMPARE(inner, QStringList{"dentro"});
    QCOMPARE(outer, QStringList{"fora"});
}

void TestDialogs::realBox_data()
{
    QTest::addColumn<ShownDialog::Kind>("kind");
    QTest::addColumn<int>("icon");
    QTest::newRow("plain message") << ShownDialog::Kind::Plain << int(QMessageBox::NoIcon);
    QTest::newRow("notice") << ShownDialog::Kind::Notice << int(QMessageBox::Information);
}

// Without a responder the box is a real modal window; it is read and answered
// from inside its own event loop.
void TestDialogs::realBox()
{
    QFETCH(ShownDialog::Kind, kind);
    QFETCH(int, icon);
    SeenBox seen;
    bool answered = false;
    // Has to be queued before the box opens, because showing it blocks this function until the box
    // is answered.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.format = box->textFormat();
        seen.buttonCount = int(box->buttons().size());
        seen.standardButtons = box->standardButtons();
        // Everything is copied out before the click, since the click closes the box and lets the
        // blocked call return.
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        answered = true;
    });
    const QString text = QStringLiteral("Linha <b>1</b>\rLinha 2");
    if (kind == ShownDialog::Kind::Plain)
        Dialogs::showMessage(text);
    else
        Dialogs::showNotice(text);

    // A check that fails inside the lambda leaves only the lambda, so the test function needs this
    // flag to know that the reading was completed.
    QVERIFY(answered);
    QCOMPARE(seen.title, "VanduUpdate");
    QCOMPARE(seen.text, "Linha <b>1</b>\nLinha 2");
    QCOMPARE(int(seen.icon), icon);
    // With plain text the bold tags appear as typed; automatic detection could take them for
    // formatting.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.buttonCount, 1);
    QCOMPARE(seen.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

void TestDialogs::guarded_data()
{
    QTest::addColumn<int>("thrown");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("nothing raised") << 0 << QStringList();
    QTest::newRow("platform error") << 1 << QStringList{"Tabela n\xc3\xa3o encontrada"};
    QTest::newRow("registry error") << 2 << QStringList{"The configuration registry key could not be read."};
    // This is the what() text as libstdc++ words it; another standard library may give a longer
    // one.
    QTest::newRow("standard exception") << 3 << QStringList{"stoi"};
}

void TestDialogs::guarded()
{
    QFETCH(int, thrown);
    QFETCH(QStringList, shown);
    QStringList seen;
    ScopedDialogResponder responder([&](const ShownDialog &box) {
        QCOMPARE(box.kind, ShownDialog::Kind::Plain);
        seen << box.text;
    });
    bool after = false;
    platform::guarded([&] {
        if (thrown == 1)
            throw Error(QStringLiteral("Tabela n\u00e3o encontrada"));
        if (thrown == 2)
            throw RegistryError(1012, systemErrorMessage(1012));
        if (thrown == 3)
            (void)std::stoi("x");
        // Reached only when nothing was thrown, so it shows that the callable ends at the throw
        // and is not resumed.
        after = true;
    });
    QCOMPARE(after, thrown == 0);
    QCOMPARE(seen, shown);
}

// An exception in a timer tick shows its message and the event loop goes on.
void TestDialogs::guardedTimerTick()
{
    QStringList seen;
    ScopedDialogResponder responder([&](const ShownDialog &box) { seen << box.text; });
    int ticks = 0;
    QTimer timer;
    timer.setInterval(1);
    connect(&timer, &QTimer::timeout, this, [&] {
        // The first tick throws before it reaches the stop, so the timer fires again; the second
        // tick stops it. The guard sits inside the slot because Qt does not support exceptions
        // that leave one.
        platform::guarded([&] {
            if (++ticks == 1)
                throw Error(QStringLiteral("primeiro"));
            timer.stop();
        });
    });
    timer.start();
    QTRY_COMPARE(ticks, 2);
    QCOMPARE(seen, QStringList{"primeiro"});
}

void TestDialogs::processMessages()
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&] { ran = true; }, Qt::QueuedConnection);
    // A queued call waits for the event loop even when the receiver lives in the same thread, so
    // nothing has run yet.
    QVERIFY(!ran);
    Application::processMessages();
    QVERIFY(ran);
}

// Runs last: it ends one event loop. What was queued before the request still runs.
void TestDialogs::terminateIsQueued()
{
    bool queuedBefore = false;
    QMetaObject::invokeMethod(qApp, [&] { queuedBefore = true; }, Qt::QueuedConnection);
    QVERIFY(!Application::terminateRequested());
    Application::terminate();
    // The request is visible at once, but terminate itself handles no events: the call queued
    // earlier is still waiting.
    QVERIFY(Application::terminateRequested());
    QVERIFY(!queuedBefore);
    // The loop starts only after the request and must still end by itself, with code 0, once the
    // earlier call has been handled.
    QCOMPARE(qApp->exec(), 0);
    QVERIFY(queuedBefore);
}

// This main creates a QApplication, which the real message box needs.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
