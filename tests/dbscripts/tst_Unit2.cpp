/*
 * Checks how a TForm2 ends its modal call and how it paints the file name in Label1. The closing
 * test drives the open form through one action per data row and compares whether the call ended.
 * The name test paints the label, scans the picture for dark columns, and decides from the first
 * and last of them whether the text is centred or cut. Both tests build the form on a plain owner
 * widget.
 */
#include "ModalRun.h"
#include "Unit2.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

QPushButton *continueButton(TForm2 &form)
{
    return form.findChild<QPushButton *>(QStringLiteral("Button3"));
}

// The columns of the label's picture in which something darker than the
// background was drawn, as [first, last]; {-1, -1} when none.
std::pair<int, int> inkedColumns(QLabel *label)
{
    const QImage picture = label->grab().toImage();
    // Two equal opposite corners are taken as the background colour. If they differ, because text
    // covers one of them, white is assumed.
    const QRgb background = picture.pixel(0, 0) == picture.pixel(picture.width() - 1, picture.height() - 1)
                                ? picture.pixel(0, 0)
                                : qRgb(255, 255, 255);
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            // A pixel counts only when it is more than 60 grey levels darker, which drops faint
            // smoothed edges: on white (255) it has to be below 195.
            if (qGray(picture.pixel(x, y)) + 60 < qGray(background)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

} // namespace

class TestUnit2 : public QObject
{
    Q_OBJECT

private slots:
    void closing_data();
    void closing();
    void fileName_data();
    void fileName();
};

void TestUnit2::closing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("ends");

    QTest::newRow("Cont.. button") << "click" << true;
    QTest::newRow("close box") << "close box" << true;
    QTest::newRow("Enter on the button") << "enter" << true;
    QTest::newRow("Escape") << "escape" << false;
}

void TestUnit2::closing()
{
    QFETCH(QString, action);
    QFETCH(bool, ends);

    QWidget owner;
    TForm2 form(&owner);
    const bool ended = actionEndsModalCall(form, [&] {
        QPushButton *button = continueButton(form);
        if (action == "click") {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (action == "close box") {
            pressCloseBox(form);
        } else {
            button->setFocus(Qt::TabFocusReason);
            // The key goes to the focused button: Return has to end the call, Escape has to leave
            // the form open.
            QTest::keyClick(button, action == "enter" ? Qt::Key_Return : Qt::Key_Escape);
        }
    });
    QCOMPARE(ended, ends);
}

void TestUnit2::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cut");

    QTest::newRow("short name, centred") << "SCRIPT_ERRO_DT_01.TXT" << false;
    QTest::newRow("long name, cut at both edges")
        << "SCRIPT_ERRO_DT_01-02-2024_HR_09-00-00 F-" + QString(120, u'W') + ".TXT" << true;
}

void TestUnit2::fileName()
{
    QFETCH(QString, name);
    QFETCH(bool, cut);

    QWidget owner;
    TForm2 form(&owner);
    form.Label1->setText(QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + name);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint), Qt::WindowFlags());
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!form.Label1->wordWrap());
    const auto [first, last] = inkedColumns(form.Label1);
    QVERIFY(first >= 0);
    if (cut) {
        QVERIFY2(first <= 1 && last >= form.Label1->width() - 2, "the text does not reach both edges");
    } else {
        QVERIFY2(first > 1, "the text touches the left edge");
        // Centred ink makes first + last come close to the width: in a label 300 wide, columns 50
        // to 249 give 299, a difference of 1.
        QVERIFY2(qAbs((first + last) - form.Label1->width()) <= 4, "the text is not centred");
    }
    form.grab().save(QCoreApplication::applicationDirPath() + (cut ? "/Form2-long.png" : "/Form2.png"));
}

QTEST_MAIN(TestUnit2)
#include "tst_Unit2.moc"
