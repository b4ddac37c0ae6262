/*
 * Checks the drawing of captions with inline tags for bold, italic, underline and colour by
 * comparing whole pictures. One helper sends the caption through the renderer, another draws the
 * expected pieces one by one with plain text calls on an equal blank sheet, and the two images
 * must match pixel for pixel. Both use the same font and clear brush, so a difference comes from
 * tag handling, colour or placing. Further tests cover the font left on the canvas, the shifted
 * copies behind a 3D label, and the token and colour arithmetic on plain values.
 */
#include "tests/controls/ControlImages.h"
#include "controls/Label3D.h"
#include "controls/MarkupRenderer.h"

#include <QPainter>
#include <QtTest>

using namespace platform::vcl;

Q_DECLARE_METATYPE(TColor)

namespace {

// One run as it should come out: its line, text, style and colour.
struct Run
{
    int line;
    QString text;
    // The full style the run is drawn in, not just what its tags add; runs() also merges in the
    // label's strike-out.
    TFontStyles style;
    // The final colour, after any darkening or lightening for the pass.
    TColor colour;
};
using Runs = QList<Run>;

// Expected wherever no colour tag is in force. It differs from testFont's black, so text left in
// the font's own colour would fail the comparison.
const TColor kPass = clNavy;
const QColor kPaper(255, 255, 255);

// Black is a placeholder where text is drawn: rendered() and expected() set the colour they need
// after assigning this font.
TFontData testFont(TFontStyles style = {})
{
    return TFontData{QStringLiteral("DejaVu Sans"), -20, style, clBlack, DEFAULT_CHARSET, fpDefault};
}

// QImage equality also covers size and format, so both sides of a comparison have to start from
// this same sheet.
QImage paper()
{
    QImage image(420, 160, QImage::Format_RGB32);
    image.fill(kPaper);
    return image;
}

// The caption as the renderer draws it on a fresh canvas in rect.
QImage rendered(const QString &caption, TFontStyles style, quint8 passKind, const TRect &rect,
                TCustomLabel::TTextLayout layout = TCustomLabel::tlTop,
                TCustomLabel::TAlignment alignment = TCustomLabel::taLeftJustify)
{
    // Declaration order matters here: locals are destroyed in reverse, so the attachment ends
    // before the canvas and painter, and the painter before the image it draws on.
    QImage image = paper();
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas::Attach attach(canvas, &painter);
    canvas.brush().style = bsClear;
    canvas.font().assign(testFont(style));
    canvas.font().setColor(kPass);
    TMarkupRenderer(canvas, caption, layout, alignment).DrawColoredLines(rect, kPass, passKind);
    return image;
}

// Measured in the plain style and used as the step for every line, including those with bold text.
int lineHeight()
{
    TCanvas canvas;
    canvas.font().assign(testFont());
    return canvas.textHeight(QStringLiteral("W"));
}

// The runs drawn one after the other from each line's start.
QImage expected(const Runs &runs, const QList<QPoint> &lineStarts)
{
    // Runs of one line must be adjacent and in drawing order, and each line number needs an entry
    // in lineStarts. Lines may be skipped, since the start is looked up by number.
    QImage image = paper();
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas::Attach attach(canvas, &painter);
    canvas.brush().style = bsClear;
    canvas.font().assign(testFont());
    // No run has line -1, so the first run always fetches its start position.
    int line = -1;
    int x = 0;
    for (const Run &run : runs) {
        if (run.line != line) {
            line = run.line;
            x = lineStarts.at(line).x();
        }
        // The style has to be set before textWidth below, because bold text is wider and the next
        // run begins where this one ends.
        canvas.font().setStyle(run.style);
        canvas.font().setColor(run.colour);
        canvas.textOut(x, lineStarts.at(line).y(), run.text);
        x += canvas.textWidth(run.text);
    }
    return image;
}

QList<QPoint> topLeftStarts(int lines)
{
    QList<QPoint> starts;
    // The 2 is the margin the renderer leaves between the rectangle's edge and the text;
    // placement() counts it on both sides.
    for (int i = 0; i < lines; ++i)
        starts << QPoint(2, i * lineHeight());
    return starts;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template. With Run known
// as a metatype, QList<Run> can be a test data column.
Q_DECLARE_METATYPE(Run)

class TestMarkup : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot ending in _data to fill the table for the slot it is named after, then
    // runs that slot once per row.
    void runs_data();
    void runs();
    void placement_data();
    void placement();
    void emptyCaptionDrawsNothing();
    void fontPutBackAfterEachCall();
    void copiesOfAColouredLabel();
    void extractToken_data();
    void extractToken();
    void darkenColor_data();
    void darkenColor();
    void lightenColor_data();
    void lightenColor();
};

// The passKind column picks what happens to tag colours: 1 leaves them alone, 2 darkens them and 0
// lightens them. Text outside a colour tag keeps kPass in all three.
void TestMarkup::runs_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("labelStyle");
    QTest::addColumn<int>("passKind");
    QTest::addColumn<Runs>("runs");

    const TFontStyles none;
    const TFontStyles bold(fsBold);
    const int plain = 0;
    QTest::newRow("bold word") << "Say <b>hello</b> world" << plain << 1
                               << Runs{{0, "Say ", none, kPass}, {0, "hello", bold, kPass}, {0, " world", none, kPass}};
    // Each line starts again from the label's own style: the closing tag removes the label's bold
    // for "b", and "c" on the next line is bold again.
    QTest::newRow("closing takes the font's own bold") << "a</b>b\nc" << int(fsBold) << 1
                                                       << Runs{{0, "a", bold, kPass}, {0, "b", none, kPass},
                                                               {1, "c", bold, kPass}};
    QTest::newRow("tags end with their line") << "x<b>y\nz" << plain << 1
                                              << Runs{{0, "x", none, kPass}, {0, "y", bold, kPass}, {1, "z", none, kPass}};
    QTest::newRow("unknown tag is text") << "a<s>b" << plain << 1 << Runs{{0, "a<s>b", none, kPass}};
    QTest::newRow("unfinished tag is text") << "a<b c" << plain << 1 << Runs{{0, "a<b c", none, kPass}};
    QTest::newRow("tag at the line's end is text") << "a<b\nc" << plain << 1
                                                   << Runs{{0, "a<b", none, kPass}, {1, "c", none, kPass}};
    QTest::newRow("lone > is text") << "a>b" << plain << 1 << Runs{{0, "a>b", none, kPass}};
    QTest::newRow("blank inside a tag") << "<b >x< b>y" << plain << 1 << Runs{{0, "<b >x< b>y", none, kPass}};
    // The first < does not begin a known tag, so it is drawn, and scanning goes on at the second
    // one, which does.
    QTest::newRow("first < is text") << "<<b>x" << plain << 1 << Runs{{0, "<", none, kPass}, {0, "x", bold, kPass}};
    QTest::newRow("letter case ignored") << "<B>x</B>y<I>i</I><U>u" << plain << 1
                                         << Runs{{0, "x", bold, kPass}, {0, "y", none, kPass}, {0, "i", fsItalic, kPass},
                                                 {0, "u", fsUnderline, kPass}};
    QTest::newRow("on and off not counted") << "<b><b>one</b>two</b>" << plain << 1
                                            << Runs{{0, "one", bold, kPass}, {0, "two", none, kPass}};
    QTest::newRow("styles add up") << "<b><i><u>x</i>y" << plain << 1
                                   << Runs{{0, "x", fsBold | fsItalic | fsUnderline, kPass},
                                           {0, "y", fsBold | fsUnderline, kPass}};
    QTest::newRow("strike-out kept") << "<b>x" << int(fsStrikeOut) << 1 << Runs{{0, "x", fsBold | fsStrikeOut, kPass}};
    QTest::newRow("colour and back") << "<c:Red>red</c>back" << plain << 1
                                     << Runs{{0, "red", none, clRed}, {0, "back", none, kPass}};
    QTest::newRow("colour name in any case") << "<C:red>x<c:BTNFACE>y" << plain << 1
                                             << Runs{{0, "x", none, clRed}, {0, "y", none, clBtnFace}};
    QTest::newRow("colour by number") << "<c:$00FF00>g" << plain << 1 << Runs{{0, "g", none, clLime}};
    // The tag takes the name without its cl prefix, so Red gives clRed while clRed matches
    // nothing. An unmatched name leaves the colour at kPass, yet the tag itself is still not
    // drawn.
    QTest::newRow("cl written twice") << "<c:clRed>x" << plain << 1 << Runs{{0, "x", none, kPass}};
    QTest::newRow("name taken as written") << "<c: Red>x" << plain << 1 << Runs{{0, "x", none, kPass}};
    QTest::newRow("decimal is no name") << "<c:255>x" << plain << 1 << Runs{{0, "x", none, kPass}};
    QTest::newRow("empty name") << "<c:>x" << plain << 1 << Runs{{0, "x", none, kPass}};
    // Differs from the unfinished "<b" above, which stays as text: once "<c:" is read without a
    // closing >, the rest of the line is dropped and drawing resumes on the next.
    QTest::newRow("unclosed colour ends the line") << "a<c:Red x\nb" << plain << 1
                                                   << Runs{{0, "a", none, kPass}, {1, "b", none, kPass}};
    QTest::newRow("colour ends with its line") << "<c:Red>a\nb" << plain << 1
                                               << Runs{{0, "a", none, clRed}, {1, "b", none, kPass}};
    // A tenth of 255 is 25.5, which rounds to the even 26 in each channel.
    QTest::newRow("darkened in a shadow copy") << "<c:White>w" << plain << 2
                                               << Runs{{0, "w", none, TColor::fromRgb(26, 26, 26)}};
    QTest::newRow("lightened in a highlight copy") << "<c:Red>r<c:White>w" << plain << 0
                                                   << Runs{{0, "r", none, TColor::fromRgb(255, 230, 230)},
                                                           {0, "w", none, TColor::fromRgb(255, 255, 255)}};
    // clBtnFace holds system colour index 15 in its low byte, where red sits. The arithmetic works
    // on that number, not on the colour shown: a tenth of 15 is 1.5, rounded to 2.
    QTest::newRow("system colour darkened by its index") << "<c:BtnFace>x" << plain << 2
                                                         << Runs{{0, "x", none, TColor::fromRgb(2, 0, 0)}};
    // The same index 15 gives 230 + 2 = 232 in red, and the zero channels become 230.
    QTest::newRow("system colour lightened by its index") << "<c:BtnFace>x" << plain << 0
                                                          << Runs{{0, "x", none, TColor::fromRgb(232, 230, 230)}};
    QTest::newRow("closing colour in a copy") << "<c:Red>a</c>b" << plain << 2
                                              << Runs{{0, "a", none, TColor::fromRgb(26, 0, 0)}, {0, "b", none, kPass}};
    QTest::newRow("& and tabs drawn as they are") << "a&b\tc" << plain << 1 << Runs{{0, "a&b\tc", none, kPass}};
    QTest::newRow("CR CR: an empty line between") << "a\r\rb" << plain << 1
                                                  << Runs{{0, "a", none, kPass}, {2, "b", none, kPass}};
    QTest::newRow("LF CR: two breaks") << "a\n\rb" << plain << 1 << Runs{{0, "a", none, kPass}, {2, "b", none, kPass}};
    // CR LF counts as one break, whereas LF CR in the row above counts as two. The break at the
    // end adds no run.
    QTest::newRow("CR LF: one break") << "a\r\nb\r\n" << plain << 1 << Runs{{0, "a", none, kPass}, {1, "b", none, kPass}};
}

void TestMarkup::runs()
{
    QFETCH(QString, caption);
    QFETCH(int, labelStyle);
    QFETCH(int, passKind);
    QFETCH(Runs, runs);

    Runs styled = runs;
    // No tag switches strike-out, so whatever the label has must show in every run.
    for (Run &run : styled)
        run.style |= TFontStyles(labelStyle) & TFontStyles(fsStrikeOut);
    const QImage got = rendered(caption, TFontStyles(labelStyle), quint8(passKind), TRect{0, 0, 420, 160});
    const QImage want = expected(styled, topLeftStarts(3));
    // Without this, a font that draws nothing would make both images blank and let every row pass.
    QVERIFY(want != paper());
    // The pictures are kept before the check because a failing QVERIFY returns from the function
    // at once.
    if (got != want) {
        keepPicture(got, QStringLiteral("markup-got"));
        keepPicture(want, QStringLiteral("markup-want"));
    }
    QVERIFY(got == want);
}

void TestMarkup::placement_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QList<int>>("tops");   // in line heights, from the rectangle's top
    QTest::addColumn<QString>("xs");        // how each line starts across

    QTest::newRow("top, left") << int(TCustomLabel::tlTop) << int(TCustomLabel::taLeftJustify) << QList<int>{0, 1, 2} << "left";
    QTest::newRow("centre") << int(TCustomLabel::tlCenter) << int(TCustomLabel::taLeftJustify) << QList<int>{1, 2, 3} << "left";
    QTest::newRow("bottom") << int(TCustomLabel::tlBottom) << int(TCustomLabel::taLeftJustify) << QList<int>{2, 3, 4} << "left";
    QTest::newRow("right") << int(TCustomLabel::tlTop) << int(TCustomLabel::taRightJustify) << QList<int>{0, 1, 2} << "right";
    QTest::newRow("centred") << int(TCustomLabel::tlTop) << int(TCustomLabel::taCenter) << QList<int>{0, 1, 2} << "centre";
}

void TestMarkup::placement()
{
    QFETCH(int, layout);
    QFETCH(int, alignment);
    QFETCH(QList<int>, tops);
    QFETCH(QString, xs);

    const int h = lineHeight();
    // Five line heights for three lines leave two spare, so the text starts 0, 1 or 2 lines down
    // for top, centre and bottom. The corner is off zero so that ignoring the rectangle's origin
    // would show.
    const TRect rect{10, 1, 310, 1 + 5 * h};
    const QStringList lines{QStringLiteral("HH"), QStringLiteral("bold"), QStringLiteral("x")};
    const QString caption = QStringLiteral("HH\n<b>bold</b>\nx");
    Runs runs;
    QList<QPoint> starts;
    TCanvas measure;
    for (int i = 0; i < 3; ++i) {
        measure.font().assign(testFont(i == 1 ? TFontStyles(fsBold) : TFontStyles()));
        // The width includes a 2 pixel margin on each side. For a text 40 wide, w is 44: right
        // alignment gives left = 310 - 44 = 266 and text at 268, centring gives 10 + 256 / 2 = 138
        // and text at 140.
        const int w = measure.textWidth(lines.at(i)) + 4;
        int left = rect.Left;
        if (xs == QLatin1String("right"))
            left = rect.Right - w;
        else if (xs == QLatin1String("centre"))
            left = rect.Left + (rect.width() - w) / 2;
        starts << QPoint(left + 2, rect.Top + tops.at(i) * h);
        runs << Run{i, lines.at(i), i == 1 ? TFontStyles(fsBold) : TFontStyles(), kPass};
    }
    const QImage got = rendered(caption, {}, 1, rect, TCustomLabel::TTextLayout(layout), TCustomLabel::TAlignment(alignment));
    QVERIFY(got == expected(runs, starts));
}

void TestMarkup::emptyCaptionDrawsNothing()
{
    QVERIFY(rendered(QString(), {}, 1, TRect{0, 0, 420, 160}) == paper());
}

void TestMarkup::fontPutBackAfterEachCall()
{
    QImage image = paper();
    QPainter painter(&image);
    TCanvas canvas;
    TCanvas::Attach attach(canvas, &painter);
    canvas.font().assign(testFont(fsItalic));
    canvas.font().setColor(clGreen);
    // Bold, red and underline are all still open where their line or the caption ends, and italic
    // has been switched off, so every kind of change has to be undone.
    TMarkupRenderer(canvas, QStringLiteral("<b>a<c:Red>b</i>\n<u>c"), TCustomLabel::tlTop, TCustomLabel::taCenter)
        .DrawColoredLines(TRect{0, 0, 100, 100}, kPass, 1);
    QCOMPARE(canvas.font().style(), TFontStyles(fsItalic));
    // The colour does not return to the green set above: it ends as the pass colour, and only the
    // style is restored.
    QCOMPARE(canvas.font().color(), kPass);
}

void TestMarkup::copiesOfAColouredLabel()
{
    QWidget window;
    TmyLabel3D label(&window);
    label.setAutoSize(false);
    label.setBounds(0, 0, 300, 80);
    label.setTransparent(false);
    // Navy is none of the colours searched for below, so the background cannot enter their boxes.
    label.setColor(clNavy);
    TFont font;
    font.assign(testFont(fsBold));
    font.setHeight(-50);
    font.setColor(clYellow);
    label.setFont(font);
    label.setColored(true);
    label.setShift(2);
    label.setCaption(QStringLiteral("<c:White>W</c>W"));

    label.setTextStyle(TmyLabel3D::tsRaised);
    QImage image = label.grab().toImage();
    keepPicture(image, QStringLiteral("markup-raised"));
    // The boxes of the front letters, used as the reference for both text styles. White belongs to
    // the tagged W and yellow to the one after it.
    const QRect white = colourBox(image, Qt::white);
    const QRect yellow = colourBox(image, QColor(255, 255, 0));
    QVERIFY(white.right() < yellow.left());
    // The copy darkens the tag's white and keeps its own colour elsewhere.
    QCOMPARE(colourBox(image, QColor(26, 26, 26)).bottomRight(), white.bottomRight() + QPoint(2, 2));
    // Lower right corners are compared because there the copy, shifted by 2 both ways, sticks out
    // from behind the letter. The test sets no colour for the copy, so red is the label's default.
    QCOMPARE(colourBox(image, QColor(255, 0, 0)).bottomRight(), yellow.bottomRight() + QPoint(2, 2));

    // In the raised picture the white box held the front letter alone, so a white copy shifted by
    // 2 must move its bottom edge down by exactly that much.
    label.setTextStyle(TmyLabel3D::tsRecessed);
    image = label.grab().toImage();
    // A highlight copy lightens the tag's white, which stays white, as the
    // rest of it is in the highlight colour: nothing darkened, no red.
    QCOMPARE(colourBox(image, Qt::white).bottom(), white.bottom() + 2);
    QVERIFY(colourBox(image, QColor(26, 26, 26)).isNull());
    QVERIFY(colourBox(image, QColor(255, 0, 0)).isNull());
}

void TestMarkup::extractToken_data()
{
    QTest::addColumn<QString>("s");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("delim");
    QTest::addColumn<QString>("piece");

    QTest::newRow("up to the first") << "Red>rest>more" << 0 << ">" << "Red";
    QTest::newRow("second piece") << "Red>rest>more" << 1 << ">" << "rest";
    QTest::newRow("last piece runs to the end") << "Red>rest>more" << 2 << ">" << "more";
    // A null QString equals an empty one, so the rows expecting an empty piece accept either.
    QTest::newRow("beyond the pieces") << "Red>rest" << 2 << ">" << "";
    QTest::newRow("no delimiter: the whole") << "Red x" << 0 << ">" << "Red x";
    QTest::newRow("empty first piece") << ">x" << 0 << ">" << "";
    QTest::newRow("negative index") << "a>b" << -1 << ">" << "";
    QTest::newRow("empty text") << "" << 0 << ">" << "";
    QTest::newRow("longer delimiter") << "a::b::c" << 1 << "::" << "b";
    // The capital X does not split, so the pieces are "aXb" and "c".
    QTest::newRow("case matters") << "aXbxc" << 1 << "x" << "c";
}

void TestMarkup::extractToken()
{
    QFETCH(QString, s);
    QFETCH(int, index);
    QFETCH(QString, delim);
    QFETCH(QString, piece);
    QCOMPARE(TMarkupRenderer::ExtractToken(s, index, delim), piece);
}

void TestMarkup::darkenColor_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("darkened");

    // A tenth, to the nearest, halves to even.
    for (const auto &[from, to] : QList<QPair<int, int>>{{4, 0}, {5, 0}, {15, 2}, {25, 2}, {35, 4}, {128, 13}, {255, 26}})
        QTest::addRow("%d", from) << from << to;
}

void TestMarkup::darkenColor()
{
    QFETCH(int, channel);
    QFETCH(int, darkened);
    // Each channel is tried alone, which also shows that a zero channel stays zero and none spills
    // into another.
    QCOMPARE(TMarkupRenderer::DarkenColor(TColor::fromRgb(channel, 0, 0), 10), TColor::fromRgb(darkened, 0, 0));
    QCOMPARE(TMarkupRenderer::DarkenColor(TColor::fromRgb(0, channel, 0), 10), TColor::fromRgb(0, darkened, 0));
    QCOMPARE(TMarkupRenderer::DarkenColor(TColor::fromRgb(0, 0, channel), 10), TColor::fromRgb(0, 0, darkened));
    // The top byte is dropped.
    QCOMPARE(TMarkupRenderer::DarkenColor(TColor(0x02000000u | std::uint32_t(channel)), 10).value(), std::uint32_t(darkened));
}

void TestMarkup::lightenColor_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("lightened");

    // The results equal 230 plus the darkened value, capped at 255: 15 gives 230 + 2 = 232, 245
    // gives 230 + 24 = 254, and 255 would give 256 and stops at 255.
    for (const auto &[from, to] : QList<QPair<int, int>>{{0, 230}, {5, 230}, {15, 232}, {128, 243}, {245, 254},
                                                         {246, 255}, {255, 255}})
        QTest::addRow("%d", from) << from << to;
}

void TestMarkup::lightenColor()
{
    QFETCH(int, channel);
    QFETCH(int, lightened);
    // The untouched channels are zero and so come out as 230, the lowest value lightening by 10
    // can give.
    QCOMPARE(TMarkupRenderer::LightenColor(TColor::fromRgb(channel, 0, 0), 10), TColor::fromRgb(lightened, 230, 230));
    QCOMPARE(TMarkupRenderer::LightenColor(TColor::fromRgb(0, 0, channel), 10), TColor::fromRgb(230, 230, lightened));
}

// Supplies main() and the application object that the label test's widgets need. The moc output is
// included below because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestMarkup)
#include "tst_markup.moc"
