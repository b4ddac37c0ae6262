/*
 * Checks the functions that controls draw and measure with: MulDiv rounding, colour parsing, line
 * splitting, comparison, fonts, DrawText and canvas outlines. Pure functions are compared row by
 * row with fixed results. DrawText is run through measured() and drawnInk(), and its expected
 * extents come from testMetrics(), which uses the same testFont(), so they follow the font instead
 * of being fixed pixel counts. Drawing goes through a TCanvas attached to a painter on a white
 * image, and the painter is ended before pixels are read.
 */
#include "tests/controls/ControlImages.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/ColorConv.h"
#include "platform/vcl/CompareText.h"
#include "platform/vcl/DrawText.h"
#include "platform/vcl/MulDiv.h"
#include "platform/vcl/TextLines.h"
#include "platform/vcl/VclError.h"

#include <QPainter>
#include <QtTest>

using namespace platform::vcl;

Q_DECLARE_METATYPE(TColor)

namespace platform::vcl {

// QCOMPARE finds this by argument-dependent lookup, so it must stand in TRect's namespace. Qt Test
// frees the returned array, which QTest::toString has allocated.
char *toString(const TRect &rect)
{
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4)").arg(rect.Left).arg(rect.Top).arg(rect.Right).arg(rect.Bottom));
}

} // namespace platform::vcl

namespace {

// A negative height is the character height in pixels, so this font is 20 pixels; a positive one
// would mean the whole cell.
TFontData testFont()
{
    return TFontData{QStringLiteral("DejaVu Sans"), -20, {}, clBlack, DEFAULT_CHARSET, fpDefault};
}

QFontMetrics testMetrics()
{
    return QFontMetrics(TFont::toQFont(testFont()));
}

// The text measured by DrawText in a rectangle at (5, 7) of the given width.
TRect measured(const QString &text, int width, unsigned flags)
{
    // No painter is attached: with DT_CALCRECT the text is only measured.
    TCanvas canvas;
    canvas.font().assign(testFont());
    // A corner away from zero shows that Left and Top are kept; Right and Bottom are replaced by
    // the measured extent.
    TRect rect{5, 7, 5 + width, 1000};
    DrawText(canvas, text, rect, flags | DT_CALCRECT);
    return rect;
}

// Where the ink of text drawn by DrawText in rect lies.
QRect drawnInk(const QString &text, const TRect &rect, unsigned flags)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas::Attach attach(canvas, &painter);
    canvas.font().assign(testFont());
    canvas.brush().style = bsClear;
    // DrawText takes the rectangle by reference and can write to it, so it gets a copy.
    TRect drawn = rect;
    DrawText(canvas, text, drawn, flags);
    // Painting has to be finished before the image is searched for ink.
    painter.end();
    return inkBox(image, Qt::white);
}

} // namespace

class TestVclText : public QObject
{
    Q_OBJECT

private slots:
    void mulDiv_data();
    void mulDiv();
    void stringToColor_data();
    void stringToColor();
    void colorToRgb();
    void textLines_data();
    void textLines();
    void localeCompare_data();
    void localeCompare();
    void fontSizeAndHeight();
    void measure_data();
    void measure();
    void placeByFlags_data();
    void placeByFlags();
    void clippedUnlessAskedNot();
    void accelUnderlined();
    void rectangleOutline_data();
    void rectangleOutline();
    void turnedFontDroppedWithAFontChange();
};

void TestVclText::mulDiv_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("result");

    QTest::newRow("exact") << 6 << 4 << 3 << 8;
    // 1 * 51 / 2 = 25.5 gives 26, and the negative rows below give -26: a half always grows in
    // size, whatever the signs.
    QTest::newRow("half away from zero") << 1 << 51 << 2 << 26;
    QTest::newRow("negative half away from zero") << -1 << 51 << 2 << -26;
    QTest::newRow("negative denominator") << 1 << 51 << -2 << -26;
    // 127 / 255 is just under a half and 128 / 255 just over; a gradient one column wide depends
    // on this pair.
    QTest::newRow("below half") << 127 << 1 << 255 << 0;
    QTest::newRow("above half") << 128 << 1 << 255 << 1;
    // The product, 4 * 10^18, needs 64 bits although the result fits an int again.
    QTest::newRow("64-bit product") << 2000000000 << 2000000000 << 2000000000 << 2000000000;
    // Failure is reported as -1, here and for a result too large for an int. -1 is also a possible
    // quotient, so a caller cannot tell the two apart.
    QTest::newRow("division by zero") << 5 << 5 << 0 << -1;
    QTest::newRow("overflow") << 2000000000 << 2 << 1 << -1;
    // 906 / 255 = 3.55 gives 4.
    QTest::newRow("band edge 906 / 255") << 1 << 906 << 255 << 4;
}

void TestVclText::mulDiv()
{
    QFETCH(int, number);
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, result);
    QCOMPARE(MulDiv(number, numerator, denominator), result);
}

// The colour column means nothing in rows marked invalid: the conversion is expected to throw
// there.
void TestVclText::stringToColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<TColor>("colour");

    QTest::newRow("identifier") << "clRed" << true << clRed;
    QTest::newRow("identifier in any case") << "CLbtnface" << true << clBtnFace;
    QTest::newRow("system identifier") << "clGrayText" << true << clGrayText;
    QTest::newRow("hexadecimal: blue, green, red") << "$00FF00" << true << TColor(0x00FF00);
    // The lowest byte is red, so this and the decimal 255 both give clRed.
    QTest::newRow("hexadecimal with 0x") << "0x0000FF" << true << clRed;
    QTest::newRow("decimal") << "255" << true << clRed;
    // As 32 bits, -16777201 is 0xFF00000F, the same number the hexadecimal row below wraps into.
    QTest::newRow("negative decimal") << "-16777201" << true << clBtnFace;
    QTest::newRow("hexadecimal wraps into the sign") << "$FF00000F" << true << TColor(0xFF00000F);
    // Blanks are skipped before a number, but not after it and not before a name.
    QTest::newRow("leading blanks") << "  12" << true << TColor(12);
    QTest::newRow("doubled prefix") << "clclRed" << false << TColor();
    QTest::newRow("blank before a name") << "cl Red" << false << TColor();
    QTest::newRow("trailing blank") << "12 " << false << TColor();
    QTest::newRow("empty") << "" << false << TColor();
    QTest::newRow("sign alone") << "-" << false << TColor();
    // One more than the largest int. Decimal text does not wrap into the sign, while hexadecimal
    // may use all 32 bits.
    QTest::newRow("decimal too large") << "2147483648" << false << TColor();
    QTest::newRow("hexadecimal too large") << "$100000000" << false << TColor();
    QTest::newRow("bad hexadecimal digit") << "$00FG00" << false << TColor();
}

void TestVclText::stringToColor()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(TColor, colour);
    try {
        const TColor converted = StringToColor(text);
        // Reached only if nothing was thrown, so an invalid row that converts fails here; a valid
        // row that throws fails in the handler.
        QVERIFY2(valid, qPrintable(text));
        QCOMPARE(converted, colour);
    } catch (const ConvertError &e) {
        QVERIFY2(!valid, qPrintable(e.message()));
        // The message quotes the text as given, blanks included.
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

void TestVclText::colorToRgb()
{
    QCOMPARE(ColorToRGB(clPurple), clPurple);
    // A system colour comes back as its actual value, while clPurple above is returned unchanged.
    QCOMPARE(ColorToRGB(clBtnFace), TColor(0xF0F0F0));
}

// A break ends a line instead of separating two, so text after the last break makes a line only if
// there is some.
void TestVclText::textLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("one") << "a" << QStringList{"a"};
    QTest::newRow("CR LF is one break") << "a\r\nb" << QStringList{"a", "b"};
    // Only CR followed by LF is joined. Here LF ends "a", and the CR then ends an empty line.
    QTest::newRow("LF CR is two") << "a\n\rb" << QStringList{"a", "", "b"};
    QTest::newRow("CR alone") << "a\rb" << QStringList{"a", "b"};
    QTest::newRow("CR CR") << "a\r\rb" << QStringList{"a", "", "b"};
    QTest::newRow("break at the end adds none") << "a\r\n" << QStringList{"a"};
    QTest::newRow("a break alone") << "\n" << QStringList{""};
    QTest::newRow("two breaks at the end") << "a\n\n" << QStringList{"a", ""};
}

void TestVclText::textLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(TextLines(text), lines);
}

void TestVclText::localeCompare_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // The most characters to compare; what follows them, as in "B>rest" with 2, is ignored.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("equal");

    QTest::newRow("same") << "b>" << "b>" << 2 << true;
    QTest::newRow("case ignored") << "B>rest" << "b>" << 2 << true;
    QTest::newRow("only the length counts") << "c:Red>" << "c:" << 2 << true;
    // Ending before the length is reached counts as a difference.
    QTest::newRow("shorter text") << "b" << "b>" << 2 << false;
    QTest::newRow("blank inside") << "b >" << "b>" << 2 << false;
    QTest::newRow("accents count") << "é" << "e" << 1 << false;
    QTest::newRow("accented letters in any case") << "Ç" << "ç" << 1 << true;
}

void TestVclText::localeCompare()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, length);
    QFETCH(bool, equal);
    // Only equality is checked, so the rows say nothing about the order of unequal texts.
    QCOMPARE(AnsiStrLIComp(first, second, length) == 0, equal);
}

void TestVclText::fontSizeAndHeight()
{
    TFont font;
    // The figures fit 96 pixels to the inch: 11 * 72 / 96 = 8.25 gives size 8, and size 10 gives
    // 10 * 96 / 72 = 13.33, so height -13.
    QCOMPARE(font.height(), -11);
    QCOMPARE(font.size(), 8);
    font.setSize(10);
    QCOMPARE(font.height(), -13);
    int changes = 0;
    font.setOnChange([&] { ++changes; });
    // The font already has this height, so the change handler must not run; a control would
    // otherwise repaint for nothing.
    font.setHeight(-13);
    QCOMPARE(changes, 0);
    font.setHeight(-73);
    QCOMPARE(changes, 1);
    QCOMPARE(TFont::toQFont(font.data()).pixelSize(), 73);
    // A positive height is the whole cell.
    TFontData cell = testFont();
    cell.height = 30;
    // One pixel of slack, because a pixel size need not yield exactly the cell height asked for.
    QVERIFY(qAbs(QFontMetrics(TFont::toQFont(cell)).height() - 30) <= 1);
}

void TestVclText::measure_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("lines"); // as the extent should come out

    const int wrap = int(DT_WORDBREAK);
    // The exact width of the two words: wrapping at this width keeps them together, and one pixel
    // less parts them.
    const int narrow = testMetrics().horizontalAdvance(QStringLiteral("aaa bbb"));
    QTest::newRow("one line") << "Atualizar" << 500 << 0 << QStringList{"Atualizar"};
    QTest::newRow("accelerator mark dropped") << "&Sair" << 500 << 0 << QStringList{"Sair"};
    QTest::newRow("doubled mark is one &") << "a&&b" << 500 << 0 << QStringList{"a&b"};
    QTest::newRow("marks kept without prefix") << "&Sair" << 500 << int(DT_NOPREFIX) << QStringList{"&Sair"};
    QTest::newRow("line breaks") << "ab\r\ncde\nf" << 500 << 0 << QStringList{"ab", "cde", "f"};
    QTest::newRow("single line keeps breaks") << "ab\ncd" << 500 << int(DT_SINGLELINE) << QStringList{"ab\ncd"};
    QTest::newRow("wrapped between words") << "aaa bbb ccc" << narrow << wrap << QStringList{"aaa bbb", "ccc"};
    QTest::newRow("a pixel narrower, a word a line") << "aaa bbb aaa" << narrow - 1 << wrap
                                                     << QStringList{"aaa", "bbb", "aaa"};
    // A word is not broken, so the measured width may exceed the 20 that were given.
    QTest::newRow("long word keeps its line") << "aaaaaaaaaaaaaaaaaaaa b" << 20 << wrap
                                              << QStringList{"aaaaaaaaaaaaaaaaaaaa", "b"};
    QTest::newRow("no wrapping without the flag") << "aaa bbb ccc" << narrow << 0 << QStringList{"aaa bbb ccc"};
    // The five blanks where the line wraps neither widen the first line nor start the second.
    QTest::newRow("blanks at a break count for nothing") << "aaa bbb     ccc" << narrow << wrap
                                                         << QStringList{"aaa bbb", "ccc"};
    QTest::newRow("empty") << "" << 500 << 0 << QStringList();

    // The cut keeps the longest head that fits with the dots, to the pixel.
    const int end = int(DT_END_ELLIPSIS);
    const auto fit = [](const QString &line) { return testMetrics().horizontalAdvance(line); };
    QTest::newRow("end ellipsis, head just fits") << "Atualização" << fit("Atual...") << end
                                                  << QStringList{"Atual..."};
    // One pixel short of "Atual..." costs a whole character.
    QTest::newRow("end ellipsis, a pixel less") << "Atualização" << fit("Atual...") - 1 << end
                                                << QStringList{"Atua..."};
    QTest::newRow("end ellipsis, room for one character") << "Atualização" << fit("A...") << end
                                                          << QStringList{"A..."};
    // The dots stay even when they do not fit, so the result is wider than the rectangle.
    QTest::newRow("end ellipsis, no room but the dots") << "Atualização" << 1 << end << QStringList{"..."};
    QTest::newRow("end ellipsis, whole text fits") << "Atualização" << fit("Atualização") << end
                                                   << QStringList{"Atualização"};
    // 17 characters repeated 120 times make 2040, so one cut, at 37, falls near the start and the
    // other, at 1900, near the end. Both heads end in a letter, not a blank.
    const QString longText = QString(QStringLiteral("relatório mensal ")).repeated(120);
    QTest::newRow("end ellipsis, long text") << longText << fit(longText.left(37) + "...") << end
                                             << QStringList{longText.left(37) + "..."};
    QTest::newRow("end ellipsis, long text cut near its end")
        << longText << fit(longText.left(1900) + "...") << end << QStringList{longText.left(1900) + "..."};
    // The last part of the path is kept whole, and the characters are taken out of the folders
    // before it.
    QTest::newRow("path ellipsis keeps the name") << "C:\\dados\\sistema\\KespEmpr.exe"
                                                  << fit("C:\\dad...\\KespEmpr.exe") << int(DT_PATH_ELLIPSIS)
                                                  << QStringList{"C:\\dad...\\KespEmpr.exe"};
}

void TestVclText::measure()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, flags);
    QFETCH(QStringList, lines);

    const QFontMetrics metrics = testMetrics();
    int widest = 0;
    for (const QString &line : lines)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    const TRect rect = measured(text, width, unsigned(flags));
    // Empty text has no lines, so the rectangle shrinks to its corner, (5, 7, 5, 7).
    QCOMPARE(rect, (TRect{5, 7, 5 + widest, 7 + int(lines.size()) * metrics.height()}));
}

void TestVclText::placeByFlags_data()
{
    QTest::addColumn<int>("flags");
    // Read by searching for words; "left" and "top" add no shift.
    QTest::addColumn<QString>("where");

    QTest::newRow("left top") << int(DT_LEFT) << "left top";
    QTest::newRow("centre") << int(DT_CENTER) << "centre top";
    QTest::newRow("right") << int(DT_RIGHT) << "right top";
    QTest::newRow("vertical centre, single line") << int(DT_VCENTER | DT_SINGLELINE) << "left middle";
    QTest::newRow("bottom, single line") << int(DT_BOTTOM | DT_SINGLELINE) << "left bottom";
    // Without DT_SINGLELINE the bottom flag has no effect and the text stays at the top.
    QTest::newRow("vertical flags need a single line") << int(DT_BOTTOM) << "left top";
}

void TestVclText::placeByFlags()
{
    QFETCH(int, flags);
    QFETCH(QString, where);

    const TRect rect{20, 10, 380, 290};
    const QRect ink = drawnInk(QStringLiteral("HHHH"), rect, unsigned(flags));
    // The reference: the other places are checked as this ink moved by a computed shift, which
    // leaves the glyphs' own side spacing out of the sums.
    const QRect leftTop = drawnInk(QStringLiteral("HHHH"), rect, DT_LEFT);
    const int lineHeight = testMetrics().height();
    const int textWidth = testMetrics().horizontalAdvance(QStringLiteral("HHHH"));
    QPoint shift;
    if (where.contains(QLatin1String("centre")))
        shift.rx() = (rect.width() - textWidth) / 2;
    if (where.contains(QLatin1String("right")))
        shift.rx() = rect.width() - textWidth;
    if (where.contains(QLatin1String("middle")))
        shift.ry() = (rect.height() - lineHeight) / 2;
    if (where.contains(QLatin1String("bottom")))
        shift.ry() = rect.height() - lineHeight;
    QVERIFY(!leftTop.isNull());
    // Guards the reference itself; up to 4 pixels are allowed for the blank edge of the first
    // letter.
    QVERIFY(leftTop.left() >= 20 && leftTop.top() >= 10 && leftTop.left() < 25);
    QCOMPARE(ink, leftTop.translated(shift));
}

void TestVclText::clippedUnlessAskedNot()
{
    // 20 by 10 pixels, too small both ways for four letters of a 20 pixel font.
    const TRect small{20, 10, 40, 20};
    const QRect clipped = drawnInk(QStringLiteral("HHHH"), small, 0);
    QVERIFY(small.toQRect().contains(clipped));
    const QRect whole = drawnInk(QStringLiteral("HHHH"), small, DT_NOCLIP);
    QVERIFY(whole.right() > 40 && whole.bottom() > 20);
}

void TestVclText::accelUnderlined()
{
    const TRect rect{20, 10, 380, 290};
    const QRect marked = drawnInk(QStringLiteral("H&H"), rect, 0);
    const QRect plain = drawnInk(QStringLiteral("HH"), rect, 0);
    QCOMPARE(marked.left(), plain.left());
    QCOMPARE(marked.top(), plain.top());
    // The underline under the second H lies below the letters and is the only difference in
    // height.
    QVERIFY(marked.bottom() > plain.bottom());
    // With DT_NOPREFIX the & is drawn as a character, which makes the text wider.
    QVERIFY(drawnInk(QStringLiteral("H&H"), rect, DT_NOPREFIX).right() > plain.right());
}

void TestVclText::rectangleOutline_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("outline"); // the ink's bounding box
    QTest::addColumn<bool>("hollowInside");

    QTest::newRow("one pixel") << int(psSolid) << 1 << QRect(10, 10, 20, 10) << true;
    // The path runs through pixels 10 to 29 across and 10 to 19 down, as the right and bottom
    // sides are exclusive; a pen of 3 adds one pixel on each side, making 22 by 12 from (9, 9).
    QTest::newRow("three pixels about the path") << int(psSolid) << 3 << QRect(9, 9, 22, 12) << true;
    // The same pen is kept within the rectangle, so the box is that of the thin one.
    QTest::newRow("inside frame") << int(psInsideFrame) << 3 << QRect(10, 10, 20, 10) << true;
    QTest::newRow("clear pen draws nothing") << int(psClear) << 1 << QRect() << true;
}

void TestVclText::rectangleOutline()
{
    QFETCH(int, style);
    QFETCH(int, width);
    QFETCH(QRect, outline);
    QFETCH(bool, hollowInside);

    QImage image(50, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas::Attach attach(canvas, &painter);
    // Without a fill the middle stays white, which the last check relies on.
    canvas.brush().style = bsClear;
    canvas.pen().color = clRed;
    canvas.pen().width = width;
    canvas.pen().style = TPenStyle(style);
    canvas.rectangle(TRect{10, 10, 30, 20});
    painter.end();
    QCOMPARE(inkBox(image, Qt::white), outline);
    // (20, 15) is the middle of the rectangle, clear of even the widest outline.
    QCOMPARE(QColor(image.pixel(20, 15)) == QColor(Qt::white), hollowInside);
}

// A selected font lasts until the canvas font changes or the selection goes out of scope,
// whichever is first.
void TestVclText::turnedFontDroppedWithAFontChange()
{
    TCanvas canvas;
    canvas.font().assign(testFont());
    LogFont turned = canvas.font().description();
    turned.escapement = 900;
    {
        TCanvas::FontSelection selection(canvas, turned);
        QCOMPARE(canvas.currentFont().escapement, 900);
        // Changing any attribute makes the canvas go back to its own, unturned font while the
        // selection still exists.
        canvas.font().setColor(clRed);
        QCOMPARE(canvas.currentFont().escapement, 0);
    }
    // Ending the selection after that must not bring the turned font back.
    QCOMPARE(canvas.currentFont().escapement, 0);
}

QTEST_MAIN(TestVclText)
#include "tst_vcltext.moc"
