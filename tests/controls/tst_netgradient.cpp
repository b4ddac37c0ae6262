/*
 * Checks the gradient control by its pixels, its paint count and its stored settings. The tests
 * build a TNetGradient, on a plain QWidget except where the lack of a parent is the point, and
 * look at a grabbed image, at the number of paint events a PaintCounter saw, or at the control's
 * properties. Data-driven tests come in pairs: a _data slot fills rows, and the slot of the same
 * base name fetches them by column name and type, so both must change together. Tests that count
 * paints first expose the window and drain the event queue, and only then install the counter.
 */
#include "ControlImages.h"
#include "NetGradient.h"

#include "vcl/Definition.h"
#include "vcl/VclError.h"

#include <QtTest>

using namespace platform::vcl;

// Test columns and control settings carry their values in a QVariant, so TColor has to be a
// metatype for addColumn, QFETCH and QVariant::fromValue to take it.
Q_DECLARE_METATYPE(TColor)

namespace {

// Counts the paints a control receives.
class PaintCounter : public QObject
{
public:
    // Counting starts here: paints delivered before, such as those from showing the window, are
    // left out.
    explicit PaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False passes the event on, so the control still paints; true would swallow it and the
        // counter would change what it measures.
        return false;
    }
};

// QColor built from a QRgb ignores the alpha byte and is opaque, so it compares equal to what
// rgb() returns for the same channels.
QColor pixel(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y)).toRgb();
}

QColor rgb(int r, int g, int b)
{
    return QColor(r, g, b);
}

} // namespace

class TestNetGradient : public QObject
{
    Q_OBJECT

private slots:
    void constructorValues();
    void bandColours_data();
    void bandColours();
    void confirmationWindowBackground();
    void noticeWindowShowsItsLowerRight();
    void writersDrawAtOnceOrAtNextPaint_data();
    void writersDrawAtOnceOrAtNextPaint();
    void ownFontAssignedDoesNothing();
    void fontAttributeChangeShowsAtNextPaint();
    void captionWrittenAndCut_data();
    void captionWrittenAndCut();
    void emptyControlShowsNothing();
    void drawingWithoutParentWindowFails();
    void streamingDefaultsNotStored();
    void definitionErrors_data();
    void definitionErrors();
};

void TestNetGradient::constructorValues()
{
    // The window is declared before the control here and in the other tests, so the control is
    // destroyed first and leaves its parent; the other way round the window would delete a child
    // that lives on the stack.
    QWidget window;
    TNetGradient gradient(&window);
    QCOMPARE(gradient.size(), QSize(400, 25));
    QCOMPARE(gradient.beginColor(), TColor(0x808080));
    QCOMPARE(gradient.endColor(), clBtnFace);
    QCOMPARE(gradient.fillDirection(), TNetGradient::fdLeftToRight);
    QCOMPARE(gradient.numberOfColors(), 255);
    QCOMPARE(gradient.autoSize(), false);
    // Without a caption of its own the control shows its class name, which is why the pixel tests
    // below set a blank or an empty one.
    QCOMPARE(gradient.caption(), QStringLiteral("TNetGradient"));
    QCOMPARE(gradient.textLeft(), 12);
    QCOMPARE(gradient.textTop(), 5);
    QCOMPARE(gradient.font().style(), TFontStyles(fsBold));
    QCOMPARE(gradient.font().name(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(gradient.font().height(), -11);
    QCOMPARE(gradient.font().color(), clWindowText);
}

// Band i of n starts at column MulDiv(i, width, n) and lies i / (n - 1) of the way from the left
// colour to the right one. In a control one column wide with 255 bands, MulDiv(127, 1, 255) is 0
// and MulDiv(128, 1, 255) is 1, so band 127 alone has any width, and 127 / 254 is exactly half.
void TestNetGradient::bandColours_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("bands");
    QTest::addColumn<TColor>("begin");
    QTest::addColumn<TColor>("end");
    // 0 is left to right and 1 is right to left; the test casts the number to TFillDirection.
    QTest::addColumn<int>("direction");
    // Columns and colours run in parallel: entry i of the one is expected to show entry i of the
    // other.
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<QList<QColor>>("colours");

    // One band: the left colour alone, not a mixture.
    QTest::newRow("one band") << 50 << 1 << clRed << clBlue << 0 << QList<int>{0, 25, 49}
                              << QList<QColor>{rgb(255, 0, 0), rgb(255, 0, 0), rgb(255, 0, 0)};
    // Right to left puts the end colour on the left, and the left colour is the one a single band
    // shows: blue, not red.
    QTest::newRow("one band, right to left") << 50 << 1 << clRed << clBlue << 1 << QList<int>{0, 49}
                                             << QList<QColor>{rgb(0, 0, 255), rgb(0, 0, 255)};
    // Two bands split at MulDiv(1, 51, 2) = 26 (25.5 rounded away from zero).
    QTest::newRow("two bands") << 51 << 2 << clBlack << clWhite << 0 << QList<int>{0, 25, 26, 50}
                               << QList<QColor>{rgb(0, 0, 0), rgb(0, 0, 0), rgb(255, 255, 255), rgb(255, 255, 255)};
    // The same split as above with the colours changed over: column 0 shows the end colour, column
    // 50 the begin colour.
    QTest::newRow("right to left mirrors") << 51 << 2 << clBlack << clWhite << 1 << QList<int>{0, 50}
                                           << QList<QColor>{rgb(255, 255, 255), rgb(0, 0, 0)};
    // One column, 255 bands: band 127, each channel halfway, halves away
    // from zero (1.5 -> 2, 2.5 -> 3).
    QTest::newRow("narrower than the bands") << 1 << 255 << clBlack << TColor::fromRgb(1, 3, 5) << 0
                                             << QList<int>{0} << QList<QColor>{rgb(1, 2, 3)};
    // With no difference between the ends, no rounding in any band may move a channel.
    QTest::newRow("equal colours are flat") << 30 << 255 << clTeal << clTeal << 0 << QList<int>{0, 15, 29}
                                            << QList<QColor>{rgb(0, 128, 128), rgb(0, 128, 128), rgb(0, 128, 128)};
    // Three bands over 9 columns: 0-2, 3-5, 6-8; the middle one halfway
    // (the falling channel rounds -127.5 to -128).
    QTest::newRow("three bands") << 9 << 3 << TColor::fromRgb(255, 0, 10) << TColor::fromRgb(0, 255, 10) << 0
                                 << QList<int>{2, 3, 5, 6}
                                 << QList<QColor>{rgb(255, 0, 10), rgb(127, 128, 10), rgb(127, 128, 10), rgb(0, 255, 10)};
    // Out of range, and so no band at all: what shows is the cleared bitmap.
    QTest::newRow("no bands") << 40 << 0 << clRed << clBlue << 0 << QList<int>{0, 20, 39}
                              << QList<QColor>{rgb(255, 255, 255), rgb(255, 255, 255), rgb(255, 255, 255)};
    // The expected value is resolved through toQColor as well, so the row does not depend on what
    // the system colour table holds.
    QTest::newRow("system colour resolved") << 10 << 1 << clBtnShadow << clBlack << 0 << QList<int>{0}
                                            << QList<QColor>{clBtnShadow.toQColor()};
}

void TestNetGradient::bandColours()
{
    QFETCH(int, width);
    QFETCH(int, bands);
    QFETCH(TColor, begin);
    QFETCH(TColor, end);
    QFETCH(int, direction);
    QFETCH(QList<int>, columns);
    QFETCH(QList<QColor>, colours);

    QWidget window;
    TNetGradient gradient(&window);
    gradient.setBounds(0, 0, width, 8);
    // An empty caption keeps text off the sampled pixels.
    gradient.setCaption(QString());
    gradient.setNumberOfColors(bands);
    gradient.setBeginColor(begin);
    gradient.setEndColor(end);
    gradient.setFillDirection(TNetGradient::TFillDirection(direction));
    // grab() renders the control although its window was never shown.
    const QImage image = gradient.grab().toImage();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        // Rows 0 and 7 are the first and last of the 8, so a band that does not reach the full
        // height is noticed.
        QCOMPARE(pixel(image, columns.at(i), 0), colours.at(i));
        QCOMPARE(pixel(image, columns.at(i), 7), colours.at(i));
    }
}

// The control is one column wider than its window, so its last column, 905, is out of sight.
// Settings go in by property name, as from a stored form.
void TestNetGradient::confirmationWindowBackground()
{
    QWidget window;
    window.resize(905, 610);
    TNetGradient gradient(&window);
    gradient.setObjectName(QStringLiteral("NetGradient1"));
    loadControl(gradient, {{"Left", 0}, {"Top", 0}, {"Width", 906}, {"Height", 610},
                           {"BeginColor", QVariant::fromValue(clPurple)}, {"EndColor", QVariant::fromValue(clBtnFace)},
                           {"Caption", QStringLiteral(" ")}, {"TextTop", 5}, {"TextLeft", 12}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    keepPicture(image, QStringLiteral("form1-gradient"));
    QCOMPARE(pixel(image, 0, 0), rgb(128, 0, 128));
    QCOMPARE(pixel(image, 0, 609), rgb(128, 0, 128));
    // The last band, 254, starts at MulDiv(254, 906, 255) = 902, so column 904 shows the end
    // colour unmixed.
    QCOMPARE(pixel(image, 904, 300), clBtnFace.toQColor());
    // Bands are 3 or 4 columns wide: band 1 starts at MulDiv(1, 906, 255) = 4
    // and band 2 at 7.
    QCOMPARE(pixel(image, 3, 100), rgb(128, 0, 128));
    // Columns 4 and 6 are the two ends of band 1; its neighbours on either side must differ from
    // it.
    QCOMPARE(pixel(image, 4, 100), pixel(image, 6, 100));
    QVERIFY(pixel(image, 4, 100) != pixel(image, 3, 100));
    QVERIFY(pixel(image, 7, 100) != pixel(image, 6, 100));
    // The caption is one blank: no text anywhere near it.
    QCOMPARE(pixel(image, 14, 10), pixel(image, 14, 300));
}

// The control sticks out to the left and above: -88 + 914 = 826 and -344 + 610 = 266, so its lower
// right corner meets the window's. Window column 0 is therefore control column 88.
void TestNetGradient::noticeWindowShowsItsLowerRight()
{
    QWidget window;
    window.resize(826, 266);
    TNetGradient gradient(&window);
    loadControl(gradient, {{"Left", -88}, {"Top", -344}, {"Width", 914}, {"Height", 610},
                           {"BeginColor", QVariant::fromValue(clMaroon)}, {"EndColor", QVariant::fromValue(clBtnFace)},
                           {"Caption", QStringLiteral(" ")}, {"TextTop", 5}, {"TextLeft", 12}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    keepPicture(image, QStringLiteral("form2-gradient"));
    // Control column 88 lies in band 24 (MulDiv(24, 914, 255) = 86, band 25
    // from 90): maroon 24/254 of the way to the button face.
    const QColor face = clBtnFace.toQColor();
    // Rounds the difference, not the sum. With a button face of 240, red goes 128 + qRound(10.58)
    // = 139, and green and blue 0 + qRound(22.68) = 23.
    const auto step = [](int from, int to) { return from + qRound(24.0 * (to - from) / 254); };
    QCOMPARE(pixel(image, 0, 0), rgb(step(128, face.red()), step(0, face.green()), step(0, face.blue())));
    // Window column 825 is control column 913, inside the last band, which starts at MulDiv(254,
    // 914, 255) = 910.
    QCOMPARE(pixel(image, 825, 265), face);
}

// Both numbers are totals since the write: atOnce is read before the event loop runs, afterCycle
// after it. 1 and 2 means a paint inside the setter and another from the queue; 1 and 1 means the
// immediate paint left nothing pending; 0 and 1 means the setter only invalidated.
void TestNetGradient::writersDrawAtOnceOrAtNextPaint_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<int>("atOnce");
    QTest::addColumn<int>("afterCycle");

    // Writing the colour the control already has still paints: the colour setters do not stop at
    // an equal value, while FillDirection below does.
    QTest::newRow("BeginColor, even unchanged") << "BeginColor" << 1 << 2;
    QTest::newRow("EndColor, even unchanged") << "EndColor" << 1 << 2;
    QTest::newRow("FillDirection changed") << "FillDirection" << 1 << 2;
    QTest::newRow("FillDirection unchanged") << "FillDirectionSame" << 0 << 0;
    QTest::newRow("NumberOfColors") << "NumberOfColors" << 0 << 1;
    QTest::newRow("AutoSize") << "AutoSize" << 0 << 1;
    QTest::newRow("Caption") << "Caption" << 1 << 1;
    QTest::newRow("TextTop") << "TextTop" << 1 << 1;
    QTest::newRow("TextLeft") << "TextLeft" << 1 << 1;
    QTest::newRow("Font") << "Font" << 1 << 1;
}

void TestNetGradient::writersDrawAtOnceOrAtNextPaint()
{
    QFETCH(QString, writer);
    QFETCH(int, atOnce);
    QFETCH(int, afterCycle);

    QWidget window;
    window.resize(200, 60);
    TNetGradient gradient(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Paints still queued from showing the window must be delivered now, or they would be counted
    // as the writer's.
    QCoreApplication::processEvents();
    PaintCounter counter(&gradient);
    TFont font;
    font.setColor(clRed);
    // The row's text picks the setter. A name without a branch writes nothing and would pass with
    // counts of 0 and 0, so a new row needs its branch here.
    if (writer == QLatin1String("BeginColor"))
        gradient.setBeginColor(gradient.beginColor());
    else if (writer == QLatin1String("EndColor"))
        gradient.setEndColor(gradient.endColor());
    else if (writer == QLatin1String("FillDirection"))
        gradient.setFillDirection(TNetGradient::fdRightToLeft);
    else if (writer == QLatin1String("FillDirectionSame"))
        gradient.setFillDirection(TNetGradient::fdLeftToRight);
    else if (writer == QLatin1String("NumberOfColors"))
        gradient.setNumberOfColors(2);
    else if (writer == QLatin1String("AutoSize"))
        gradient.setAutoSize(true);
    else if (writer == QLatin1String("Caption"))
        gradient.setCaption(QStringLiteral("x"));
    else if (writer == QLatin1String("TextTop"))
        gradient.setTextTop(3);
    else if (writer == QLatin1String("TextLeft"))
        gradient.setTextLeft(3);
    else if (writer == QLatin1String("Font"))
        gradient.setFont(font);
    // Must come before processEvents(), as only paints made inside the setter may show up here.
    QCOMPARE(counter.paints, atOnce);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, afterCycle);
    // The constructor's size holds after each writer, AutoSize included.
    QCOMPARE(gradient.size(), QSize(400, 25));
}

// Assigning the control its own font causes no paint at all, neither at once nor from the queue.
// Assigning another font takes over its values.
void TestNetGradient::ownFontAssignedDoesNothing()
{
    QWidget window;
    TNetGradient gradient(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    PaintCounter counter(&gradient);
    gradient.setFont(gradient.font());
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);

    TFont other;
    other.setName(QStringLiteral("Verdana"));
    other.setHeight(-20);
    other.setColor(clYellow);
    other.setCharset(ANSI_CHARSET);
    gradient.setFont(other);
    QCOMPARE(gradient.font().data(), other.data());
    // The control holds a copy: recolouring the source afterwards leaves the control's font
    // yellow.
    other.setColor(clRed);
    QCOMPARE(gradient.font().color(), clYellow);
}

// A change made through font() schedules no paint, and assigning the same font again does not
// either; the new colour appears only when something else makes the control paint, here grab().
void TestNetGradient::fontAttributeChangeShowsAtNextPaint()
{
    QWidget window;
    TNetGradient gradient(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
    PaintCounter counter(&gradient);
    gradient.font().setColor(clRed);
    QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 0);
    gradient.setFont(gradient.font());
    QCOMPARE(counter.paints, 0);
    const QImage image = gradient.grab().toImage();
    QVERIFY(!colourBox(image, QColor(255, 0, 0)).isNull());
}

void TestNetGradient::captionWrittenAndCut_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("textShown");

    QTest::newRow("at its place") << "WWW" << 12 << 5 << true;
    QTest::newRow("one blank") << " " << 12 << 5 << false;
    QTest::newRow("empty") << "" << 12 << 5 << false;
    QTest::newRow("left of the control") << "WWW" << -500 << 5 << false;
    QTest::newRow("below the control") << "WWW" << 12 << 100 << false;
    QTest::newRow("partly outside") << "WWW" << -10 << -10 << true;
}

void TestNetGradient::captionWrittenAndCut()
{
    QFETCH(QString, caption);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(bool, textShown);

    QWidget window;
    window.resize(300, 200);
    TNetGradient gradient(&window);
    gradient.setBounds(10, 10, 200, 40);
    // Equal ends give a flat navy ground, so the yellow found later can only come from the
    // caption.
    gradient.setBeginColor(clNavy);
    gradient.setEndColor(clNavy);
    TFont font;
    font.setHeight(-30);
    font.setStyle(fsBold);
    font.setColor(clYellow);
    gradient.setFont(font);
    gradient.setCaption(caption);
    gradient.setTextLeft(left);
    gradient.setTextTop(top);
    // The caption is cut at the control's edges: nothing of it outside.
    const QImage image = window.grab().toImage();
    // Everything that differs from the window's colour counts as ink. The box has to be exactly
    // the control's bounds; a caption running over an edge would enlarge it.
    const QRect ink = inkBox(image, window.palette().window().color());
    QCOMPARE(ink, QRect(10, 10, 200, 40));
    const QRect text = colourBox(gradient.grab().toImage(), QColor(255, 255, 0));
    QCOMPARE(!text.isNull(), textShown);
    // At -10 the visible text starts at the control's edge, which is beyond -10 anyway, so the
    // comparison would prove nothing.
    if (textShown && left >= 0)
        QVERIFY(text.left() >= left && text.top() >= top);
}

// One control has no width and the other no height; both must paint without failing and leave the
// window's background whole.
void TestNetGradient::emptyControlShowsNothing()
{
    QWidget window;
    window.resize(100, 100);
    TNetGradient wide(&window);
    wide.setBounds(0, 0, 0, 50);
    TNetGradient flat(&window);
    flat.setBounds(0, 50, 60, 0);
    const QImage image = window.grab().toImage();
    QCOMPARE(inkBox(image, window.palette().window().color()), QRect());
}

void TestNetGradient::drawingWithoutParentWindowFails()
{
    TNetGradient gradient;
    // The name is set first because the exception's message quotes it.
    gradient.setObjectName(QStringLiteral("NetGradient1"));
    try {
        // This setter draws at once, and that needs a parent window; hence the exception.
        gradient.setBeginColor(clRed);
        QFAIL("drawing at once without a parent window");
    } catch (const InvalidOperation &e) {
        QCOMPARE(e.message(), QStringLiteral("Control 'NetGradient1' has no parent window"));
    }
    // The writers that only invalidate work without one.
    gradient.setNumberOfColors(3);
    QCOMPARE(gradient.numberOfColors(), 3);
}

// Streaming leaves out a colour equal to its stored default, blue for BeginColor and black for
// EndColor, and these are not the constructor's values. A control loaded from such a definition
// therefore keeps the constructor's gray and button face.
void TestNetGradient::streamingDefaultsNotStored()
{
    QWidget designer;
    TNetGradient designed(&designer);
    designed.setBeginColor(clBlue);
    designed.setEndColor(clBlack);
    const ControlDefinition stored = storeControl(designed);
    QStringList names;
    for (const StoredSetting &setting : stored)
        names << QString::fromLatin1(setting.name);
    // List equality also fixes the order in which the settings are stored.
    QCOMPARE(names, QStringList({"Left", "Top", "Width", "Height", "Font", "Caption", "TextTop", "TextLeft"}));

    QWidget window;
    TNetGradient loaded(&window);
    loadControl(loaded, stored);
    QCOMPARE(loaded.beginColor(), TColor(0x808080));
    QCOMPARE(loaded.endColor(), clBtnFace);

    // None of these three equals its stored default, so each is written and must come back on
    // loading.
    designed.setBeginColor(clPurple);
    designed.setNumberOfColors(12);
    designed.setAutoSize(true);
    TNetGradient second(&window);
    loadControl(second, storeControl(designed));
    QCOMPARE(second.beginColor(), clPurple);
    QCOMPARE(second.numberOfColors(), 12);
    QCOMPARE(second.autoSize(), true);
}

void TestNetGradient::definitionErrors_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("message");

    QTest::newRow("unknown property") << QByteArray("Colour") << QVariant::fromValue(clRed)
                                      << "Property Colour does not exist";
    // objectName is a property of any QObject, but a definition may not set it; it is refused like
    // an unknown name.
    QTest::newRow("not a control property") << QByteArray("objectName") << QVariant(QStringLiteral("x"))
                                            << "Property objectName does not exist";
    // The colour's name as a string is not converted: the value must already be a TColor.
    QTest::newRow("value of another type") << QByteArray("BeginColor") << QVariant(QStringLiteral("clRed"))
                                           << "Invalid property value for BeginColor";
}

void TestNetGradient::definitionErrors()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, value);
    QFETCH(QString, message);

    QWidget window;
    TNetGradient gradient(&window);
    try {
        // The good setting stands before the bad one to show how far loading gets.
        loadControl(gradient, {{"TextTop", 9}, {name, value}});
        QFAIL("a bad setting was taken");
    } catch (const InvalidOperation &e) {
        QCOMPARE(e.message(), message);
    }
    // Settings are applied in order and not rolled back: TextTop keeps the 9 written before the
    // failure, and BeginColor still has its constructor value.
    QCOMPARE(gradient.textTop(), 9);
    QCOMPARE(gradient.beginColor(), clGray);
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// a .cpp.
QTEST_MAIN(TestNetGradient)
#include "tst_netgradient.moc"
