/*
 * Tests the confirmation window TForm1: its file search, the two ticks that enable Continuar, the
 * ways of leaving it, and the notice that replaces it when script-error files are present. Each
 * case makes a WorkingDirectory before the form, because the search goes by the process's current
 * directory. Cases that need the modal loop act from inside it, through actionEndsModalCall or
 * timers, and read the result afterwards from form.Tag, which is 1 only after Continuar.
 */
#include "WindowControl.h"
#include "ModalRun.h"
#include "Label3D.h"
#include "Unit1.h"
#include "Unit2.h"

#include "Dialogs.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Runs each case in an empty working directory of its own.
class WorkingDirectory
{
public:
    // The old path is taken in the initialiser list, before the body switches over. The current
    // directory belongs to the whole process, so two of these must not overlap except when nested.
    WorkingDirectory() : m_previous(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }
    // Runs before the members' destructors, so the process has left the directory by the time
    // m_dir deletes it.
    ~WorkingDirectory() { QDir::setCurrent(m_previous); }

    // Names ending in "/" are directories.
    void create(const QStringList &entries) const
    {
        // A failed QVERIFY in here returns from create() only: the test is marked as failed, but
        // its caller carries on.
        for (const QString &entry : entries) {
            if (entry.endsWith(QLatin1Char('/'))) {
                QVERIFY(QDir(m_dir.path()).mkpath(entry));
                continue;
            }
            // Makes an empty file, closed at the end of the round. Its directory must exist
            // already, since opening does not create one.
            QFile file(m_dir.filePath(entry));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

// Each character is one click: '1' goes to CheckBox1, any other to CheckBox2. Clicks toggle, so
// "121" leaves only the second box ticked.
void tick(TForm1 &form, const QString &boxes)
{
    for (const QChar box : boxes)
        QTest::mouseClick(control<QCheckBox>(form, box == u'1' ? "CheckBox1" : "CheckBox2"), Qt::LeftButton);
}

} // namespace

class TestUnit1 : public QObject
{
    Q_OBJECT

private slots:
    void listFiles_data();
    void listFiles();
    void listFilesTakesReadOnlyEntries();
    void workingDirectoryGone();
    void ticks_data();
    void ticks();
    void ending_data();
    void ending();
    void keys_data();
    void keys();
    void scriptErrorNotice_data();
    void scriptErrorNotice();
    void layout();
};

void TestUnit1::listFiles_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing matches") << QStringList{"readme.txt", "SCRIPT.TXT"} << QStringList{}
                                     << "SCRIPT_ERRO*.*" << QStringList{};
    // Sorted by character code, the capital "SCRIPT_ERRO_C.TXT" would come before
    // "SCRIPT_ERRO_b.TXT" and the lower-case name last; the expected order A, b, C needs a
    // comparison that ignores case.
    QTest::newRow("mask, letter case ignored, sorted without case")
        << QStringList{"SCRIPT_ERRO_b.TXT", "script_erro_A.txt", "SCRIPT_ERRO_C.TXT", "other.txt"} << QStringList{}
        << "SCRIPT_ERRO*.*" << QStringList{"script_erro_A.txt", "SCRIPT_ERRO_b.TXT", "SCRIPT_ERRO_C.TXT"};
    QTest::newRow("directory counts like a file") << QStringList{"SCRIPT_ERRO_X/", "SCRIPT_ERRO_Y.TXT"}
                                                  << QStringList{} << "SCRIPT_ERRO*.*"
                                                  << QStringList{"SCRIPT_ERRO_X", "SCRIPT_ERRO_Y.TXT"};
    QTest::newRow("names beginning with a dot skipped")
        << QStringList{".hidden", ".SCRIPT_ERRO_A.TXT", "visible.txt", "sub/"} << QStringList{} << "*.*"
        << QStringList{"sub", "visible.txt"};
    // Follows the Windows reading of "*.*", where a name needs no dot to match. A plain wildcard
    // match would lose README.
    QTest::newRow("*.* takes names without a dot") << QStringList{"README", "b.txt"} << QStringList{} << "*.*"
                                                  << QStringList{"b.txt", "README"};
    // Found names join those the caller's list already holds, and the whole list is sorted: "zeta"
    // stood first and ends up last.
    QTest::newRow("names already in the list sorted in")
        << QStringList{"SCRIPT_ERRO_M.TXT"} << QStringList{"zeta", "Alpha"} << "SCRIPT_ERRO*.*"
        << QStringList{"Alpha", "SCRIPT_ERRO_M.TXT", "zeta"};
    // The part before the backslash chooses the directory, and the results are bare names without
    // it. SCRIPT_ERRO_2.TXT lies outside that directory and is left out.
    QTest::newRow("mask with a directory part") << QStringList{"dir/SCRIPT_ERRO_1.TXT", "SCRIPT_ERRO_2.TXT"}
                                                << QStringList{} << "dir\\SCRIPT_ERRO*.*"
                                                << QStringList{"SCRIPT_ERRO_1.TXT"};
}

void TestUnit1::listFiles()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, before);
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);

    WorkingDirectory dir;
    QStringList directories;
    // Collects the directories that files need. In "dir/SCRIPT_ERRO_1.TXT" the slash is at index
    // 3, giving "dir/". In "SCRIPT_ERRO_X/" it is the last character, so the entry is itself a
    // directory and create() handles it.
    for (const QString &entry : entries) {
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (slash > 0 && slash < entry.size() - 1)
            directories << entry.left(slash + 1);
    }
    // Directories go first, so that the files inside them can be opened.
    dir.create(directories + entries);

    TForm1 form;
    QStringList list = before;
    form.ListFiles(mask, list);
    QCOMPARE(list, expected);
}

void TestUnit1::listFilesTakesReadOnlyEntries()
{
    WorkingDirectory dir;
    dir.create({"SCRIPT_ERRO_RO.TXT"});
    QVERIFY(QFile::setPermissions(dir.filePath("SCRIPT_ERRO_RO.TXT"), QFile::ReadOwner));
    TForm1 form;
    QStringList list;
    form.ListFiles("SCRIPT_ERRO*.*", list);
    QCOMPARE(list, QStringList{"SCRIPT_ERRO_RO.TXT"});
}

void TestUnit1::workingDirectoryGone()
{
    WorkingDirectory dir;
    dir.create({"SCRIPT_ERRO_A.TXT"});
    // Removes the directory while it is still the current one. The search must then leave the list
    // empty, and showing the form must neither raise a message box nor start Timer1.
    QVERIFY(QDir(QDir::currentPath()).removeRecursively());
    TForm1 form;
    QStringList list;
    form.ListFiles("SCRIPT_ERRO*.*", list);
    QCOMPARE(list, QStringList());
    QStringList boxes;
    // Installed before show(), so that a box raised while the form opens is recorded as well.
    platform::ScopedDialogResponder responder([&](const platform::ShownDialog &box) { boxes << box.text; });
    form.show();
    QCOMPARE(boxes, QStringList());
    QCOMPARE(control<QTimer>(form, "Timer1")->isActive(), false);
}

void TestUnit1::ticks_data()
{
    QTest::addColumn<QString>("clicks");
    QTest::addColumn<bool>("continueEnabled");

    QTest::newRow("none") << "" << false;
    QTest::newRow("first only") << "1" << false;
    QTest::newRow("second only") << "2" << false;
    QTest::newRow("both") << "12" << true;
    QTest::newRow("both, first unticked") << "121" << false;
    QTest::newRow("both, second unticked") << "122" << false;
    QTest::newRow("unticked and ticked again") << "1211" << true;
}

void TestUnit1::ticks()
{
    QFETCH(QString, clicks);
    QFETCH(bool, continueEnabled);

    WorkingDirectory dir;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tick(form, clicks);
    QCOMPARE(control<QPushButton>(form, "BitBtn1")->isEnabled(), continueEnabled);
    // Ticking only enables the button; Tag stays 0 until Continuar is pressed.
    QCOMPARE(form.Tag, 0);
}

// Sair and the close box end the window with Tag 0 even after both ticks, so the caller has to go
// by Tag and not by the fact that the window closed.
void TestUnit1::ending_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("tag");

    QTest::newRow("Continuar after both ticks") << "12" << "BitBtn1" << true << 1;
    QTest::newRow("Continuar while disabled") << "1" << "BitBtn1" << false << 0;
    QTest::newRow("Sair") << "" << "Button3" << true << 0;
    QTest::newRow("Sair after both ticks") << "12" << "Button3" << true << 0;
    QTest::newRow("close box") << "" << "close box" << true << 0;
    QTest::newRow("close box after both ticks") << "12" << "close box" << true << 0;
    // The text is a label separate from its check box, so clicking it neither ticks the box nor
    // ends the window.
    QTest::newRow("click on a box's text") << "" << "Label1" << false << 0;
}

void TestUnit1::ending()
{
    QFETCH(QString, ticks);
    QFETCH(QString, action);
    QFETCH(bool, ends);
    QFETCH(int, tag);

    WorkingDirectory dir;
    TForm1 form;
    // The modal call blocks until the window ends, so the clicks are handed over as a function to
    // run inside it.
    const bool ended = actionEndsModalCall(form, [&] {
        tick(form, ticks);
        if (action == "close box")
            pressCloseBox(form);
        else
            QTest::mouseClick(control<QWidget>(form, qPrintable(action)), Qt::LeftButton);
    });
    QCOMPARE(ended, ends);
    QCOMPARE(form.Tag, tag);
    if (action == "Label1")
        QVERIFY(!control<QCheckBox>(form, "CheckBox1")->isChecked());
}

void TestUnit1::keys_data()
{
    QTest::addColumn<QString>("ticks");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("ends");
    QTest::addColumn<int>("tag");

    QTest::newRow("Enter on Continuar") << "12" << "BitBtn1" << int(Qt::Key_Return) << true << 1;
    QTest::newRow("keypad Enter on Continuar") << "12" << "BitBtn1" << int(Qt::Key_Enter) << true << 1;
    QTest::newRow("Space on Continuar") << "12" << "BitBtn1" << int(Qt::Key_Space) << true << 1;
    QTest::newRow("Enter on Sair") << "12" << "Button3" << int(Qt::Key_Return) << true << 0;
    // Both buttons are enabled here, yet Enter on a box must not press either; layout() checks
    // that neither is a default button.
    QTest::newRow("Enter on a ticked box, Continuar enabled") << "12" << "CheckBox2" << int(Qt::Key_Return)
                                                               << false << 0;
    QTest::newRow("Enter on an unticked box") << "" << "CheckBox1" << int(Qt::Key_Return) << false << 0;
    // Escape leaves the window open wherever the focus is, so the user has to choose a button or
    // the close box.
    QTest::newRow("Escape on a box") << "12" << "CheckBox1" << int(Qt::Key_Escape) << false << 0;
    QTest::newRow("Escape on Sair") << "" << "Button3" << int(Qt::Key_Escape) << false << 0;
    QTest::newRow("Escape on Continuar") << "12" << "BitBtn1" << int(Qt::Key_Escape) << false << 0;
}

void TestUnit1::keys()
{
    QFETCH(QString, ticks);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, ends);
    QFETCH(int, tag);

    WorkingDirectory dir;
    TForm1 form;
    // Starts as false, so the final check also fails if the action did not run to its end.
    bool boxesKept = false;
    const bool ended = actionEndsModalCall(form, [&] {
        tick(form, ticks);
        QWidget *target = control<QWidget>(form, qPrintable(focus));
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key(key));
        // Compares CheckBox1 with what the clicks should have left. Looking for a '1' is enough
        // because no row clicks that box twice.
        boxesKept = control<QCheckBox>(form, "CheckBox1")->isChecked() == ticks.contains(u'1');
    });
    QCOMPARE(ended, ends);
    QCOMPARE(form.Tag, tag);
    QVERIFY2(boxesKept, "the key changed a tick");
}

// The notice names a single entry, the first in the order of ListFiles. In the first row
// "01-02-2024" comes before "02-01-2024" because the names are compared as text, not as dates.
void TestUnit1::scriptErrorNotice_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("named");

    QTest::newRow("first by name, not the newest")
        << QStringList{"SCRIPT_ERRO_DT_02-01-2024_HR_10-00-00 M-KESP.TXT",
                       "SCRIPT_ERRO_DT_01-02-2024_HR_09-00-00 F-LOJA2.TXT"}
        << "SCRIPT_ERRO_DT_01-02-2024_HR_09-00-00 F-LOJA2.TXT";
    QTest::newRow("letter case ignored") << QStringList{"SCRIPT_ERRO_b.TXT", "Script_Erro_A.txt"}
                                         << "Script_Erro_A.txt";
    QTest::newRow("a directory counts") << QStringList{"SCRIPT_ERRO_B.TXT", "SCRIPT_ERRO_A/"} << "SCRIPT_ERRO_A";
    QTest::newRow("one file") << QStringList{"SCRIPT_ERRO_DT_X.TXT", "SCRIPT.TXT"} << "SCRIPT_ERRO_DT_X.TXT";
}

void TestUnit1::scriptErrorNotice()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, named);

    WorkingDirectory dir;
    dir.create(entries);
    // The file that sorts last is the newest.
    QFile newest(dir.filePath(entries.first()));
    if (newest.exists() && QFileInfo(newest).isFile()) {
        // setFileTime() needs an open file. ReadWrite is used because it leaves the contents in
        // place.
        QVERIFY(newest.open(QIODevice::ReadWrite));
        QVERIFY(newest.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    }

    TForm1 form;
    QString shownText;
    bool confirmationHidden = false;
    // exec() blocks below, so this timer looks every 10 ms for the notice and answers it from
    // inside the event loop.
    QTimer notice;
    notice.setInterval(10);
    connect(&notice, &QTimer::timeout, &form, [&] {
        if (!Form2 || !Form2->isVisible())
            return;
        // Stopped before the click, so that the notice is read and answered only once.
        notice.stop();
        shownText = Form2->Label1->text();
        // Read while the notice is still up: the confirmation window has to be hidden behind it,
        // not merely closed afterwards.
        confirmationHidden = !form.isVisible();
        QTest::mouseClick(control<QPushButton>(*Form2, "Button3"), Qt::LeftButton);
    });
    notice.start();
    // Hides the form after 5 seconds, so that exec() returns even if no notice appears.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    connect(&giveUp, &QTimer::timeout, &form, [&] { form.hide(); });
    giveUp.start(5000);

    form.exec();
    // A single-shot timer is inactive once it has fired. If it is still active, the notice ended
    // the window and not the time limit.
    QVERIFY2(giveUp.isActive(), "the notice did not end the confirmation window");
    QCOMPARE(shownText, QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + named);
    QVERIFY(confirmationHidden);
    // The notice form is gone and its global pointer cleared. Tag is 0, so the caller sees this
    // ending as not confirmed.
    QCOMPARE(Form2, nullptr);
    QCOMPARE(form.Tag, 0);
    QVERIFY(!form.isVisible());
}

void TestUnit1::layout()
{
    WorkingDirectory dir;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Atualização"));
    const Qt::WindowFlags buttons = Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                    | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
    // Masked with the four hints, so all of them must be set while other window flags do not
    // matter.
    QCOMPARE(form.windowFlags() & buttons, buttons);
    // The text must fit the label's width and the label must lie wholly inside the form, so
    // nothing is cut off with the fonts in use.
    for (const char *name : {"Label1", "Label2", "Label3"}) {
        QLabel *label = control<QLabel>(form, name);
        QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), name);
        QVERIFY2(form.rect().contains(label->geometry()), name);
    }
    // Tab order, the disabled Continuar skipped.
    QStringList visited;
    // Notes the focused control before each Tab. There are three stops, so the fourth round shows
    // that the order wraps back to CheckBox1.
    for (int i = 0; i < 4; ++i) {
        visited << form.focusWidget()->objectName();
        QTest::keyClick(form.focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(visited, QStringList({"CheckBox1", "CheckBox2", "Button3", "CheckBox1"}));
    QVERIFY(!control<QPushButton>(form, "BitBtn1")->isDefault());
    QVERIFY(!control<QPushButton>(form, "Button3")->isDefault());
    // Behind everything the gradient runs from purple at the left edge to the
    // button face at the right, under the large warning.
    const QImage picture = form.grab().toImage();
    QCOMPARE(picture.pixelColor(2, 300), QColor(0x80, 0x00, 0x80));
    // Three pixels from the edge the gradient has not quite reached its end colour, so each
    // channel may differ from 0xF0 by up to 7.
    const QColor right = picture.pixelColor(form.width() - 3, 300);
    QVERIFY2(qAbs(right.red() - 0xF0) < 8 && qAbs(right.green() - 0xF0) < 8 && qAbs(right.blue() - 0xF0) < 8,
             qPrintable(right.name()));
    QCOMPARE(form.findChild<TmyLabel3D *>("myLabel3d1")->caption(),
             QStringLiteral("FECHE TODOS OS APLICATIVOS ANTES DE FAZER A ATUALIZAÇÃO *inclusive os terminais**"));
    // Reached only when the checks above have passed, since a failed one returns from the
    // function.
    picture.save(QCoreApplication::applicationDirPath() + "/Form1.png");
}

QTEST_MAIN(TestUnit1)
#include "tst_Unit1.moc"
