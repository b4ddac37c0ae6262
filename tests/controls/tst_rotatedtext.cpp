/*
 * Checks turned captions at two levels: PlaceRotatedBox with bare numbers, then TmyLabel3D by the
 * size it takes and the ink it leaves. The label tests share prepare(), so that images of two
 * labels differ only in angle and sizing, and captionExtent(), which gives the unturned text size
 * from which the expected boxes are worked out. Ink is whatever differs from navy, so label and
 * surroundings have to be navy too.
 */
#include "tests/controls/ControlImages.h"
#include "controls/Label3D.h"
#include "controls/RotatedText.h"

#include <QtTest>

using namespace platform::vcl;

namespace {

// The same colour as clNavy, which prepare() gives the label; if the two parted, the whole label
// would count as ink.
const QColor kNavy(0, 0, 128);

// AutoSize is off while the rest is set and gets its wanted value last, since switching it on
// measures the label and should find the final font, caption and angle.
void prepare(TmyLabel3D &label, int angle, bool autoSize)
{
    label.setAutoSize(false);
    label.setTransparent(false);
    label.setColor(clNavy);
    label.setTextStyle(TmyLabel3D::tsNone);
    TFont font;
    font.setName(QStringLiteral("DejaVu Sans"));
    font.setHeight(-24);
    font.setColor(clYellow);
    label.setFont(font);
    label.setCaption(QStringLiteral("Atualizar agora"));
    label.setEscapement(angle);
    label.setAutoSize(autoSize);
}

// Uses the label's own font data. The width is the advance and the height the full line height, so
// the extent may be larger than the visible ink.
QSize captionExtent(const TmyLabel3D &label)
{
    const QFontMetrics metrics(TFont::toQFont(label.fontData()));
    return QSize(metrics.horizontalAdvance(label.caption()), metrics.height());
}

} // namespace

Q_DECLARE_METATYPE(RotatedTextBox)

class TestRotatedText : public QObject
{
    Q_OBJECT

private slots:
    void startAndBox_data();
    void startAndBox();
    void alignmentShiftsTheStart_data();
    void alignmentShiftsTheStart();
    void autoSizeTakesTheBox();
    void drawnInsideItsBox_data();
    void drawnInsideItsBox();
    void fullTurnDrawsLikeUnturned();
    void measuringSizesAndDrawsNothing();
};

void TestRotatedText::startAndBox_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<RotatedTextBox>("box");

    // Text of 100 by 20 pixels.
    QTest::newRow("45") << 45 << RotatedTextBox{0, 70, 84, 84};
    // The start is at the bottom, dy = 100, and the text climbs from there; width and height
    // change places.
    QTest::newRow("90 reads upward") << 90 << RotatedTextBox{0, 100, 20, 100};
    QTest::newRow("135") << 135 << RotatedTextBox{70, 84, 84, 84};
    // At 180 and 270 a sine that is zero only to the last bits is added to
    // the height: it falls one pixel short.
    QTest::newRow("180 upside down") << 180 << RotatedTextBox{100, 19, 100, 20};
    // Here 100 * 0.707 is cut to 70 and 20 * 0.707 to 14, giving 84 both ways.
    QTest::newRow("225") << 225 << RotatedTextBox{84, 14, 84, 84};
    QTest::newRow("270 reads downward") << 270 << RotatedTextBox{19, 0, 20, 100};
    QTest::newRow("315") << 315 << RotatedTextBox{14, 0, 84, 84};
    QTest::newRow("360") << 360 << RotatedTextBox{0, 0, 100, 20};
    // 100 * cos 1 = 99.98 gives 99 and 20 * sin 1 = 0.35 gives 0, so the width is 99; added before
    // the cut they would give 100. The height is 1 + 19 = 20 in the same way.
    QTest::newRow("1, every product cut on its own") << 1 << RotatedTextBox{0, 1, 99, 20};
    QTest::newRow("359") << 359 << RotatedTextBox{0, 0, 99, 20};
}

void TestRotatedText::startAndBox()
{
    QFETCH(int, angle);
    QFETCH(RotatedTextBox, box);
    const RotatedTextBox placed = PlaceRotatedBox(100, 20, angle);
    QCOMPARE(placed.dx, box.dx);
    QCOMPARE(placed.dy, box.dy);
    QCOMPARE(placed.width, box.width);
    QCOMPARE(placed.height, box.height);
}

void TestRotatedText::alignmentShiftsTheStart_data()
{
    QTest::addColumn<int>("alignment");
    // How much the label's width falls short of the box; negative when the label is wider.
    QTest::addColumn<int>("narrower");
    QTest::addColumn<int>("shift");

    // A full turn's box is the text's extent; the label is narrower by 5 or
    // wider by 7: halving drops the remainder toward zero.
    QTest::newRow("left") << int(TCustomLabel::taLeftJustify) << 5 << 0;
    // -5 / 2 is -2 and 7 / 2 is 3 in integer division.
    QTest::newRow("centre, box wider by 5") << int(TCustomLabel::taCenter) << 5 << -2;
    QTest::newRow("right, box wider by 5") << int(TCustomLabel::taRightJustify) << 5 << -5;
    QTest::newRow("centre, label wider by 7") << int(TCustomLabel::taCenter) << -7 << 3;
    QTest::newRow("right, label wider by 7") << int(TCustomLabel::taRightJustify) << -7 << 7;
}

void TestRotatedText::alignmentShiftsTheStart()
{
    QFETCH(int, alignment);
    QFETCH(int, narrower);
    QFETCH(int, shift);

    QWidget window;
    TmyLabel3D label(&window);
    prepare(label, 360, false);
    label.setAlignment(TCustomLabel::TAlignment(alignment));
    const QSize extent = captionExtent(label);
    // The width is taken from the measured extent, so the expected shifts hold for whatever font
    // is found.
    label.setBounds(0, 0, extent.width() - narrower, 50);
    TRect rect{3, 4, 55, 66};
    label.PlaceRotatedText(rect, 360, label.caption());
    // Only Left moves; the other sides and, with AutoSize off, the label's size stay as they were.
    QCOMPARE(rect, (TRect{3 + shift, 4, 55, 66}));
    QCOMPARE(label.size(), QSize(extent.width() - narrower, 50));
}

void TestRotatedText::autoSizeTakesTheBox()
{
    QWidget window;
    TmyLabel3D label(&window);
    prepare(label, 45, true);
    // Centring must add nothing here: the label becomes as wide as the box, so the rectangle moves
    // by dx and dy alone.
    label.setAlignment(TCustomLabel::taCenter);
    label.setBounds(0, 0, 500, 500);
    const QSize extent = captionExtent(label);
    const RotatedTextBox box = PlaceRotatedBox(extent.width(), extent.height(), 45);
    TRect rect{0, 0, 500, 500};
    label.PlaceRotatedText(rect, 45, label.caption());
    QCOMPARE(label.size(), QSize(box.width, box.height));
    QCOMPARE(rect, (TRect{box.dx, box.dy, 500, 500}));
}

void TestRotatedText::drawnInsideItsBox_data()
{
    QTest::addColumn<int>("angle");
    for (int angle : {30, 45, 90, 135, 180, 225, 270, 315})
        QTest::addRow("%d", angle) << angle;
}

void TestRotatedText::drawnInsideItsBox()
{
    QFETCH(int, angle);

    // The same turned caption in a label sized to its box, and in a label
    // with room to spare: nothing of it may be cut off in the first.
    QWidget window;
    window.resize(700, 700);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, kNavy);
    // The window is navy as well, so that in its picture only the caption counts as ink.
    window.setPalette(palette);
    TmyLabel3D sized(&window);
    prepare(sized, angle, true);
    sized.move(100, 100);
    TmyLabel3D roomy(&window);
    prepare(roomy, angle, false);
    roomy.setBounds(0, 0, 700, 700);
    // It lies over the sized label and would cover it in the window's picture; it is grabbed on
    // its own instead.
    roomy.hide();

    // The first paint sizes the label to the box, the next draws it whole.
    window.grab();
    const QImage sizedImage = window.grab().toImage();
    const QRect sizedInk = inkBox(sizedImage, kNavy);
    const QImage roomyImage = roomy.grab().toImage();
    const QRect roomyInk = inkBox(roomyImage, kNavy);
    keepPicture(sizedImage, QStringLiteral("rotated-%1").arg(angle));
    QVERIFY(!roomyInk.isNull());
    // The sized label sits at (100, 100) in the window and the roomy one is grabbed from its own
    // corner, hence the shift. Equal boxes mean nothing was cut off.
    QCOMPARE(sizedInk, roomyInk.translated(100, 100));
    QVERIFY(QRect(100, 100, sized.width(), sized.height()).contains(sizedInk));

    const QSize extent = captionExtent(sized);
    QCOMPARE(sized.size(), QSize(PlaceRotatedBox(extent.width(), extent.height(), angle).width,
                                 PlaceRotatedBox(extent.width(), extent.height(), angle).height));
    // On end, the caption must be far taller than wide; this would catch text drawn unturned.
    if (angle == 90 || angle == 270)
        QVERIFY(roomyInk.height() > 3 * roomyInk.width());
}

void TestRotatedText::fullTurnDrawsLikeUnturned()
{
    QWidget window;
    TmyLabel3D turned(&window);
    prepare(turned, 360, false);
    turned.setBounds(0, 0, 300, 60);
    TmyLabel3D plain(&window);
    prepare(plain, 0, false);
    plain.setBounds(0, 0, 300, 60);
    const QImage image = turned.grab().toImage();
    // Two blank images would be equal too, so there has to be ink first.
    QVERIFY(!inkBox(image, kNavy).isNull());
    QVERIFY(image == plain.grab().toImage());
}

void TestRotatedText::measuringSizesAndDrawsNothing()
{
    // Switching AutoSize on measures: the turned path sizes the label to its
    // box, and then the measured rectangle, which comes back unchanged,
    // puts the size it had back.
    QWidget window;
    TmyLabel3D label(&window);
    prepare(label, 90, false);
    label.setBounds(0, 0, 40, 30);
    label.setAutoSize(true);
    QCOMPARE(label.size(), QSize(40, 30));
    // The next paint takes the box.
    label.grab();
    const QSize extent = captionExtent(label);
    // At 90 degrees the box is the extent with its sides exchanged.
    QCOMPARE(label.size(), QSize(extent.height(), extent.width()));
}

QTEST_MAIN(TestRotatedText)
#include "tst_rotatedtext.moc"
