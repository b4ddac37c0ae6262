/*
 * Tests the TmyLabel3D control by its properties and by the pixels it paints. Painting tests set a
 * label up with known colours, grab it into a picture and locate text, copies and frames by exact
 * colour, so the chosen colours have to stay distinct. Other tests send pointer events or clicks
 * and check the font, the cursor, the handlers and the recorded shell calls. Two tests load the
 * settings of whole windows, and the last one stores a label and loads it into another.
 */
#include "ControlImages.h"
#include "Label3D.h"
#include "NetGradient.h"

#include "ShellRecorder.h"
#include "vcl/Definition.h"
#include "vcl/DrawText.h"

#include <QtTest>

using namespace platform::vcl;

// Lets a QVariant hold a TColor, which the control definitions below use for their colours. The
// macro belongs at global scope, outside any namespace.
Q_DECLARE_METATYPE(TColor)

namespace {

// The same colours as clNavy and clYellow in paintable(), written as QColor to compare with
// pixels.
const QColor kNavy(0, 0, 128);
const QColor kYellow(255, 255, 0);

QColor pixel(const QImage &image, int x, int y)
{
    // The QColor built from a pixel value is opaque whatever alpha the pixel has, so it compares
    // equal to a solid colour.
    return QColor(image.pixel(x, y)).toRgb();
}

// An opaque navy label with a large yellow caption, left top.
void paintable(TmyLabel3D &label, const QString &caption = QStringLiteral("HHH"))
{
    // Auto-size goes off first so that the label keeps 200 by 80 pixels for any caption; frames()
    // reads pixels at positions that depend on this size.
    label.setAutoSize(false);
    label.setBounds(0, 0, 200, 80);
    label.setTransparent(false);
    label.setColor(clNavy);
    TFont font;
    font.setName(QStringLiteral("Verdana"));
    // Large bold letters have strokes several pixels thick, which leaves pure yellow inside them
    // for the exact colour search.
    font.setHeight(-40);
    font.setStyle(fsBold);
    font.setColor(clYellow);
    label.setFont(font);
    label.setCaption(caption);
}

// How many pixels of colour a have a pixel of colour b at the offset.
int pairs(const QImage &image, const QColor &a, const QColor &b, QPoint offset)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QPoint other = QPoint(x, y) + offset;
            // The bounds check has to come first, because reading a pixel outside the picture is
            // not valid. A pixel whose partner falls outside is not counted.
            if (image.rect().contains(other) && pixel(image, x, y) == a && pixel(image, other.x(), other.y()) == b)
                ++count;
        }
    }
    return count;
}

// The red copy lies one pixel right and down of the main text, not above it.
void verifyRaisedByOne(const QImage &image, const QColor &main)
{
    // Finding many red pixels down and right, and none up and left, settles the side on which the
    // copy lies. A box around the colours alone would not show how the two relate pixel by pixel.
    QVERIFY(pairs(image, main, Qt::red, QPoint(1, 1)) > 50);
    QCOMPARE(pairs(image, main, Qt::red, QPoint(-1, -1)), 0);
}

void enter(QWidget *widget)
{
    // Sent directly, so the label has handled the event when this returns and no window or real
    // pointer is needed.
    QEnterEvent event(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

// Full stored settings of a caption label: raised, centred, wrapped and transparent.
// noticeWindowCaption() takes this list and replaces some values by name, so the names here have
// to match the ones it looks for.
ControlDefinition form1Label()
{
    TFontData font{QStringLiteral("Verdana"), -73, fsBold, clWhite, ANSI_CHARSET, fpDefault};
    return {{"Left", 6}, {"Top", 26}, {"Width", 889}, {"Height", 528},
            {"BorderColor", QVariant::fromValue(clRed)}, {"BorderPenStyle", QVariant::fromValue(psSolid)},
            {"Border", false}, {"BorderType", QVariant::fromValue(TmyLabel3D::btDefault)},
            {"Escapement", 0}, {"TextStyle", QVariant::fromValue(TmyLabel3D::tsRaised)},
            {"LabelStyle", QVariant::fromValue(TmyLabel3D::lsDefault)},
            {"EllipsesStyle", QVariant::fromValue(TmyLabel3D::esNone)}, {"Shift", 1},
            {"Alignment", QVariant::fromValue(TCustomLabel::taCenter)},
            {"Caption", QStringLiteral("FECHE TODOS OS APLICATIVOS ANTES DE FAZER A ATUALIZAÇÃO *inclusive os terminais**")},
            {"Color", QVariant::fromValue(clBlack)}, {"Font", QVariant::fromValue(font)},
            {"Transparent", true}, {"WordWrap", true}};
}

} // namespace

class TestLabel3D : public QObject
{
    Q_OBJECT

private slots:
    void constructorValues();
    void confirmationWindowCaption();
    void noticeWindowCaption();
    void copiesByTextStyle_data();
    void copiesByTextStyle();
    void disabledMainTextIsGray();
    void frames_data();
    void frames();
    void escapementKeptWithinATurn_data();
    void escapementKeptWithinATurn();
    void escapementUnchangedValueRepaintsNothing();
    void ellipsesSwitchAutoSizeOff();
    void measuring_data();
    void measuring();
    void layoutPutsOneLineInPlace_data();
    void layoutPutsOneLineInPlace();
    void accelCharShownOrNot();
    void click_data();
    void click();
    void clickKeepsGoingWhenTheShellFails();
    void pointerEnterAndLeave_data();
    void pointerEnterAndLeave();
    void leaveWithoutEnterGivesTheSavedColour();
    void streamingDefaultsNotStored();
};

void TestLabel3D::constructorValues()
{
    // The window is declared before the label, so the label is destroyed first and leaves its
    // parent. In the other order the window would try to delete an object that lives on the stack.
    QWidget window;
    TmyLabel3D label(&window);
    QCOMPARE(label.escapement(), 0);
    QCOMPARE(label.textStyle(), TmyLabel3D::tsRaised);
    QCOMPARE(label.font().name(), QStringLiteral("Arial"));
    QCOMPARE(label.hoverColor(), clRed);
    QCOMPARE(label.labelStyle(), TmyLabel3D::lsDefault);
    QCOMPARE(label.borderWidth(), 1);
    QCOMPARE(label.borderPenStyle(), psSolid);
    QCOMPARE(label.border(), false);
    QCOMPARE(label.borderColor(), clRed);
    QCOMPARE(label.borderType(), TmyLabel3D::btDefault);
    QCOMPARE(label.shadowColor(), clBtnShadow);
    QCOMPARE(label.highlightColor(), clBtnHighlight);
    QCOMPARE(label.ellipsesStyle(), TmyLabel3D::esNone);
    QCOMPARE(label.shift(), 1);
    QCOMPARE(label.colored(), false);
    // Empty, so a label turned into a link has nothing to open until it is given an address.
    QCOMPARE(label.address(), QString());
    // The value that a leave event without an earlier enter puts into the font;
    // leaveWithoutEnterGivesTheSavedColour() depends on it being black.
    QCOMPARE(label.savedFontColor(), clBlack);
    QCOMPARE(label.autoSize(), true);
    QCOMPARE(label.showAccelChar(), true);
    // The canvas pen starts as the platform's default pen.
    QCOMPARE(label.canvas().pen().width, 1);
    QCOMPARE(label.canvas().pen().style, psSolid);
    QCOMPARE(label.canvas().pen().color, clBlack);
}

void TestLabel3D::confirmationWindowCaption()
{
    QWidget window;
    window.resize(905, 610);
    // Created before the label, so it lies beneath it among the window's children. The label is
    // transparent and lets it show through.
    TNetGradient gradient(&window);
    loadControl(gradient, {{"Left", 0}, {"Top", 0}, {"Width", 906}, {"Height", 610},
                           {"BeginColor", QVariant::fromValue(clPurple)}, {"EndColor", QVariant::fromValue(clBtnFace)},
                           {"Caption", QStringLiteral(" ")}});
    TmyLabel3D label(&window);
    loadControl(label, form1Label());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    keepPicture(image, QStringLiteral("form1-caption"));

    // Auto-sized to the wrapped caption, within the width it was given.
    const int lineHeight = QFontMetrics(TFont::toQFont(label.fontData())).height();
    QVERIFY(label.width() <= 889);
    QVERIFY(label.width() > 600);
    // The height must be a whole number of text lines, and at least three of them show that the
    // caption has wrapped.
    QCOMPARE(label.height() % lineHeight, 0);
    QVERIFY(label.height() / lineHeight >= 3);
    QCOMPARE(label.pos(), QPoint(6, 26));

    // White text with its red copy one pixel right and down; the gradient
    // shows through elsewhere.
    const QRect white = colourBox(image, Qt::white);
    const QRect red = colourBox(image, Qt::red);
    verifyRaisedByOne(image, Qt::white);
    // The shift of 1 moves the whole copy, so its lowest pixel lies one row below that of the
    // white text.
    QCOMPARE(red.bottom(), white.bottom() + 1);
    // This point lies left of the label, which starts at x 6. It shows the pure begin colour
    // halfway down the window, so the gradient starts at the left edge.
    QCOMPARE(pixel(image, 0, 300), QColor(128, 0, 128));
    QVERIFY(QRect(6, 26, label.width() + 1, label.height() + 1).contains(white | red));
}

void TestLabel3D::noticeWindowCaption()
{
    QWidget window;
    window.resize(826, 266);
    TmyLabel3D label(&window);
    ControlDefinition settings = form1Label();
    TFontData font{QStringLiteral("Verdana"), -64, fsBold, clYellow, ANSI_CHARSET, fpDefault};
    // Changes the list in place. Settings not named in the chain, such as the raised style, the
    // word wrap and the alignment, keep the values of the other window.
    for (StoredSetting &setting : settings) {
        if (setting.name == "Left")
            setting.value = 96;
        else if (setting.name == "Top")
            setting.value = 0;
        else if (setting.name == "Width")
            setting.value = 635;
        else if (setting.name == "Height")
            setting.value = 234;
        else if (setting.name == "Caption")
            setting.value = QStringLiteral("ERRO DE SCRIPT AVISAR ZENTOVA SISTEMAS");
        else if (setting.name == "Font")
            setting.value = QVariant::fromValue(font);
    }
    loadControl(label, settings);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QImage image = window.grab().toImage();
    keepPicture(image, QStringLiteral("form2-caption"));
    QVERIFY(label.width() <= 635);
    const QRect yellow = colourBox(image, kYellow);
    const QRect red = colourBox(image, Qt::red);
    verifyRaisedByOne(image, kYellow);
    // Centred: the text's ink leaves about as much room on either side.
    const QRect text = yellow | red;
    // Compares the room left and right of the ink. With the label at x 96 and 600 wide its last
    // column is 695; ink from 106 to 681 leaves 10 and 14 pixels, and the difference of 4 passes.
    QVERIFY(qAbs((text.left() - label.x()) - (label.x() + label.width() - 1 - text.right())) <= 8);
}

void TestLabel3D::copiesByTextStyle_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QColor>("below");  // the copy moved right and down, if any
    QTest::addColumn<QColor>("above");  // the copy moved left and up, if any

    // These are system colours, so they are turned into real ones before they can be compared with
    // pixels.
    const QColor shadow = clBtnShadow.toQColor();
    const QColor highlight = clBtnHighlight.toQColor();
    // An invalid QColor equals none of the copy colours, so it stands for no copy on that side.
    QTest::newRow("none") << int(TmyLabel3D::tsNone) << 3 << QColor() << QColor();
    QTest::newRow("raised") << int(TmyLabel3D::tsRaised) << 3 << QColor(Qt::red) << QColor();
    QTest::newRow("light raised") << int(TmyLabel3D::tsLightRaised) << 3 << shadow << highlight;
    QTest::newRow("recessed") << int(TmyLabel3D::tsRecessed) << 3 << highlight << QColor();
    QTest::newRow("heavy recessed") << int(TmyLabel3D::tsHeavyRecessed) << 3 << highlight << shadow;
    QTest::newRow("shadow") << int(TmyLabel3D::tsShadow) << 3 << shadow << QColor();
    // With shift 3 the red copy lies right and down; with -3 the same style puts it left and up,
    // hence the red in the other column.
    QTest::newRow("negative shift reverses") << int(TmyLabel3D::tsRaised) << -3 << QColor() << QColor(Qt::red);
    // The copy lies exactly under the main text, which covers it, so no red may be found.
    QTest::newRow("shift 0 hides the copy") << int(TmyLabel3D::tsRaised) << 0 << QColor() << QColor();
}

void TestLabel3D::copiesByTextStyle()
{
    QFETCH(int, style);
    QFETCH(int, shift);
    QFETCH(QColor, below);
    QFETCH(QColor, above);

    QWidget window;
    TmyLabel3D label(&window);
    paintable(label);
    label.move(20, 20);
    label.setTextStyle(TmyLabel3D::TTextStyle(style));
    label.setShift(shift);
    // grab() paints the label without a shown window. The picture's coordinates start at the
    // label's own corner, so its place in the window does not matter.
    const QImage image = label.grab().toImage();
    const QRect main = colourBox(image, kYellow);
    // Without main text the offsets below would be measured from a null rectangle.
    QVERIFY(!main.isNull());
    // Goes through every colour a copy can have in these rows. A colour the row does not name must
    // be missing altogether, so a copy too many fails as well as a missing one.
    for (const QColor &copy : {QColor(Qt::red), clBtnShadow.toQColor(), clBtnHighlight.toQColor()}) {
        const QRect box = colourBox(image, copy);
        if (copy == below) {
            // The lower right corner is compared because the main text covers much of the rest of
            // the copy. With shift 3 and main text ending at (100, 60), the copy must end at (103,
            // 63).
            QCOMPARE(box.bottomRight(), main.bottomRight() + QPoint(shift, shift));
        } else if (copy == above) {
            // The shift may be negative here, so its size is used: for 3 as for -3, main text
            // starting at (10, 12) needs a copy starting at (7, 9).
            QCOMPARE(box.topLeft(), main.topLeft() - QPoint(qAbs(shift), qAbs(shift)));
        } else {
            QVERIFY2(box.isNull(), qPrintable(copy.name()));
        }
    }
}

void TestLabel3D::disabledMainTextIsGray()
{
    QWidget window;
    TmyLabel3D label(&window);
    paintable(label);
    // Only the main text turns gray. The red copy of the default raised style stays, one pixel off
    // by the default shift of 1.
    label.setEnabled(false);
    const QImage image = label.grab().toImage();
    const QRect gray = colourBox(image, clGrayText.toQColor());
    QVERIFY(!gray.isNull());
    QVERIFY(colourBox(image, kYellow).isNull());
    QCOMPARE(colourBox(image, Qt::red).bottomRight(), gray.bottomRight() + QPoint(1, 1));
}

void TestLabel3D::frames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("top");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("bottom");
    QTest::addColumn<QColor>("right");

    // Where no frame is drawn the sampled pixel shows the label's own background.
    const QColor none = kNavy;
    QTest::newRow("outline") << int(TmyLabel3D::btDefault) << 1 << QColor(Qt::green) << QColor(Qt::green)
                             << QColor(Qt::green) << QColor(Qt::green);
    // The bevels use gray and white and not the border colour, which frames() sets to lime in
    // every row. Recessed has the dark lines at the top and left, raised has them at the bottom
    // and right.
    QTest::newRow("recessed") << int(TmyLabel3D::btRecessed) << 1 << QColor(128, 128, 128) << QColor(128, 128, 128)
                              << QColor(Qt::white) << QColor(Qt::white);
    QTest::newRow("raised") << int(TmyLabel3D::btRaised) << 1 << QColor(Qt::white) << QColor(Qt::white)
                            << QColor(128, 128, 128) << QColor(128, 128, 128);
    QTest::newRow("width 0, no frame") << int(TmyLabel3D::btDefault) << 0 << none << none << none << none;
    QTest::newRow("bevel of width 0, no frame") << int(TmyLabel3D::btRaised) << 0 << none << none << none << none;
}

void TestLabel3D::frames()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QColor, top);
    QFETCH(QColor, left);
    QFETCH(QColor, bottom);
    QFETCH(QColor, right);

    QWidget window;
    TmyLabel3D label(&window);
    // An empty caption keeps text away from the sampled pixels.
    paintable(label, QString());
    // clLime is pure green, the Qt::green that the outline row expects.
    label.setBorderColor(clLime);
    label.setBorderWidth(width);
    label.setBorderType(TmyLabel3D::TBorderType(type));
    label.setBorder(true);
    const QImage image = label.grab().toImage();
    // The samples lie near the middle of each side, away from the corners. In a label of 200 by 80
    // the last column is 199 and the last row is 79.
    QCOMPARE(pixel(image, 100, 0), top);
    QCOMPARE(pixel(image, 0, 40), left);
    QCOMPARE(pixel(image, 100, 79), bottom);
    QCOMPARE(pixel(image, 199, 40), right);
    // One row further in is background again, so the frame is a single pixel thick.
    QCOMPARE(pixel(image, 100, 1), kNavy);
    if (type != TmyLabel3D::btDefault && width > 0) {
        // Each line leaves out its end point: two corners stay untouched.
        QCOMPARE(pixel(image, 199, 0), kNavy);
        QCOMPARE(pixel(image, 0, 79), kNavy);
        // These corners are painted: the top and left lines meet in the first, the bottom and
        // right lines in the second.
        QCOMPARE(pixel(image, 0, 0), top);
        QCOMPARE(pixel(image, 199, 79), bottom);
    }
}

void TestLabel3D::escapementKeptWithinATurn_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("kept");

    // The kept value lies from 0 to 360. A negative one gains whole turns until it is no longer
    // negative: -370 becomes -10 and then 350, and -360 becomes 0.
    QTest::newRow("-1") << -1 << 359;
    QTest::newRow("-360") << -360 << 0;
    QTest::newRow("-370") << -370 << 350;
    QTest::newRow("-725") << -725 << 355;
    QTest::newRow("361") << 361 << 1;
    // A value above 360 loses turns only until it is no longer above it, so 720 stops at 360 and
    // does not go on to 0. 360 and 0 therefore both occur.
    QTest::newRow("720") << 720 << 360;
    QTest::newRow("360 stays") << 360 << 360;
    QTest::newRow("45") << 45 << 45;
    QTest::newRow("370 while 10 is kept") << 370 << 10;
}

void TestLabel3D::escapementKeptWithinATurn()
{
    QFETCH(int, given);
    QFETCH(int, kept);
    QWidget window;
    TmyLabel3D label(&window);
    // Starts from a value other than the default 0, so a setter that ignored the given value would
    // leave 10 and fail in the other rows.
    label.setEscapement(10);
    label.setEscapement(given);
    QCOMPARE(label.escapement(), kept);
}

void TestLabel3D::escapementUnchangedValueRepaintsNothing()
{
    QWidget window;
    TmyLabel3D label(&window);
    label.setEscapement(10);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Lets the first paints of the shown window pass before counting starts.
    QCoreApplication::processEvents();
    int paints = 0;
    // Counts paint events on their way to the label. Returning false passes each event on, so the
    // label still paints.
    struct Counter : QObject
    {
        int &count;
        explicit Counter(int &c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::Paint;
            return false;
        }
    } counter(paints);
    label.installEventFilter(&counter);
    label.setEscapement(10);
    QCoreApplication::processEvents();
    QCOMPARE(paints, 0);
    // 370 comes down to the 10 already kept, yet a repaint is expected: the given value differs
    // from the kept one, and that decides. It also proves that the counter sees paints at all.
    label.setEscapement(370);
    QCoreApplication::processEvents();
    QVERIFY(paints > 0);
}

void TestLabel3D::ellipsesSwitchAutoSizeOff()
{
    QWidget window;
    TmyLabel3D label(&window);
    QVERIFY(label.autoSize());
    label.setEllipsesStyle(TmyLabel3D::esPath);
    QCOMPARE(label.autoSize(), false);
    // Auto-size can be turned on again while an ellipsis style is set; the next change of style
    // turns it off once more.
    label.setAutoSize(true);
    label.setEllipsesStyle(TmyLabel3D::esEnd);
    QCOMPARE(label.autoSize(), false);
    // Going back to no ellipsis does not bring auto-size back.
    label.setEllipsesStyle(TmyLabel3D::esNone);
    QCOMPARE(label.autoSize(), false);
}

void TestLabel3D::measuring_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("showAccel");
    QTest::addColumn<int>("escapement");
    QTest::addColumn<bool>("colored");
    QTest::addColumn<QString>("measuredAs"); // empty: the size stays

    QTest::newRow("empty measures one blank") << "" << true << 0 << false << " ";
    // Once the accelerator mark is taken out nothing is left, so the label is measured like an
    // empty caption and keeps the height of a line.
    QTest::newRow("a lone & measures one blank") << "&" << true << 0 << false << " ";
    QTest::newRow("& shown as it is") << "&" << false << 0 << false << "&";
    QTest::newRow("accelerator mark not measured") << "&Fim" << true << 0 << false << "Fim";
    // With accelerator marks on, "&&" stands for one visible "&", so the width is that of three
    // characters.
    QTest::newRow("doubled & is one") << "a&&b" << true << 0 << false << "a&b";
    // With colored on, the measured text is empty and the label keeps its size of 33 by 44.
    QTest::newRow("mark-up measures nothing") << "<b>texto</b>" << true << 0 << true << "";
}

void TestLabel3D::measuring()
{
    QFETCH(QString, caption);
    QFETCH(bool, showAccel);
    QFETCH(int, escapement);
    QFETCH(bool, colored);
    QFETCH(QString, measuredAs);

    QWidget window;
    TmyLabel3D label(&window);
    // Auto-size stays off while the known size and the other settings are made. Turning it on last
    // makes the label measure with all of them in place.
    label.setAutoSize(false);
    label.setBounds(0, 0, 33, 44);
    label.setShowAccelChar(showAccel);
    label.setEscapement(escapement);
    label.setColored(colored);
    label.setCaption(caption);
    label.setAutoSize(true);
    if (measuredAs.isEmpty()) {
        QCOMPARE(label.size(), QSize(33, 44));
        return;
    }
    const QFontMetrics metrics(TFont::toQFont(label.fontData()));
    // The expected size comes from the label's own font: the advance width of the measured text by
    // the height of one line.
    QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(measuredAs), metrics.height()));
}

void TestLabel3D::layoutPutsOneLineInPlace_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("oneLine");

    QTest::newRow("top wraps") << int(TCustomLabel::tlTop) << false;
    QTest::newRow("centre keeps one line") << int(TCustomLabel::tlCenter) << true;
    QTest::newRow("bottom keeps one line") << int(TCustomLabel::tlBottom) << true;
}

void TestLabel3D::layoutPutsOneLineInPlace()
{
    QFETCH(int, layout);
    QFETCH(bool, oneLine);

    QWidget window;
    TmyLabel3D label(&window);
    paintable(label, QStringLiteral("HH HH HH HH"));
    // Replaces the bounds set by paintable(). At 120 pixels the caption is too wide for one line,
    // so wrapping shows, and 300 pixels of height leave the three layouts clearly apart.
    label.setBounds(0, 0, 120, 300);
    label.setWordWrap(true);
    label.setTextStyle(TmyLabel3D::tsNone);
    label.setLayout(TCustomLabel::TTextLayout(layout));
    const QImage image = label.grab().toImage();
    const QRect ink = colourBox(image, kYellow);
    const int lineHeight = QFontMetrics(TFont::toQFont(label.fontData())).height();
    // Ink lower than one line height means a single line; wrapped text spreads over several and is
    // higher.
    QCOMPARE(ink.height() < lineHeight, oneLine);
    // 150 is the middle of the 300 pixels, and the ink's centre may be off by less than half a
    // line. At the bottom the ink must end within the last line: with a line height of 48, below
    // row 252.
    if (layout == TCustomLabel::tlCenter)
        QVERIFY(qAbs(ink.center().y() - 150) < lineHeight / 2);
    else if (layout == TCustomLabel::tlBottom)
        QVERIFY(ink.bottom() > 300 - lineHeight);
    else
        QVERIFY(ink.top() < lineHeight);
}

void TestLabel3D::accelCharShownOrNot()
{
    QWidget window;
    TmyLabel3D plain(&window);
    paintable(plain, QStringLiteral("H&&H"));
    plain.setTextStyle(TmyLabel3D::tsNone);
    TmyLabel3D raw(&window);
    paintable(raw, QStringLiteral("H&H"));
    raw.setTextStyle(TmyLabel3D::tsNone);
    raw.setShowAccelChar(false);
    // Both labels must show "H&H", one from a doubled mark and one with marks turned off. The
    // pictures are compared whole, so the labels may differ in nothing else that is painted.
    QCOMPARE(plain.grab().toImage(), raw.grab().toImage());
}

void TestLabel3D::click_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened"); // empty: no shell call

    // Has an address but is no link, so a click must not open it.
    QTest::newRow("plain label") << int(TmyLabel3D::lsDefault) << "www.zentova.com.br" << "";
    QTest::newRow("web address") << int(TmyLabel3D::lsWWWAddress) << "http://www.zentova.com.br"
                                 << "http://www.zentova.com.br";
    // The label puts "mailto:" before an e-mail address, while a web address is passed on as it
    // stands.
    QTest::newRow("e-mail address") << int(TmyLabel3D::lsEMailAddress) << "suporte@zentova.com.br"
                                    << "mailto:suporte@zentova.com.br";
    QTest::newRow("link without an address") << int(TmyLabel3D::lsWWWAddress) << "" << "";
}

void TestLabel3D::click()
{
    QFETCH(int, style);
    QFETCH(QString, address);
    QFETCH(QString, opened);

    ShellRecorder shell;
    QWidget window;
    TmyLabel3D label(&window);
    label.setCaption(QStringLiteral("Zentova"));
    label.setLabelStyle(TmyLabel3D::TLabelStyle(style));
    label.setAddress(address);
    int clicks = 0;
    // Stays -1 until OnClick runs. It then holds the number of shell calls made so far, which
    // gives the order of the two.
    int callsAtClick = -1;
    label.OnClick = [&](QObject *sender) {
        QCOMPARE(sender, &label);
        ++clicks;
        callsAtClick = int(shell.calls.size());
    };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&label, Qt::LeftButton, {}, label.rect().center());
    QCOMPARE(clicks, 1);
    // Covers both reasons for opening nothing: a plain label and a link without an address.
    // OnClick has run once in either case.
    if (opened.isEmpty()) {
        QVERIFY(shell.calls.isEmpty());
        // The pointer came in to click: a link label shows the hand.
        QCOMPARE(label.controlCursor(), style == TmyLabel3D::lsDefault ? crDefault : crHandPoint);
        return;
    }
    QCOMPARE(shell.calls.size(), 1);
    QCOMPARE(callsAtClick, 1); // the address opens before OnClick
    QCOMPARE(shell.calls.first().kind, platform::shell::ShellCall::Kind::Open);
    QCOMPARE(shell.calls.first().verb, QString());
    QCOMPARE(shell.calls.first().target, opened);
    // After a successful call the hand is back. The label's own cursor value and the shape set on
    // the Qt widget are checked apart, as one could change without the other.
    QCOMPARE(label.controlCursor(), crHandPoint);
    QCOMPARE(label.cursor().shape(), Qt::PointingHandCursor);
}

void TestLabel3D::clickKeepsGoingWhenTheShellFails()
{
    ShellRecorder shell;
    // Makes the recorded shell call report a failure.
    shell.fails = true;
    QWidget window;
    TmyLabel3D label(&window);
    label.setCaption(QStringLiteral("Zentova"));
    label.setLabelStyle(TmyLabel3D::lsWWWAddress);
    label.setAddress(QStringLiteral("http://www.zentova.com.br"));
    int clicks = 0;
    label.OnClick = [&](QObject *) { ++clicks; };
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(&label, Qt::LeftButton, {}, label.rect().center());
    // A failed call must not stop the click from reaching OnClick.
    QCOMPARE(clicks, 1);
    // The waiting cursor set for the call stays after a failure, whereas click() finds the hand
    // again after a success.
    QCOMPARE(label.controlCursor(), crAppStart);
    QCOMPARE(label.cursor().shape(), Qt::BusyCursor);
}

void TestLabel3D::pointerEnterAndLeave_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("link");

    QTest::newRow("plain label") << int(TmyLabel3D::lsDefault) << false;
    QTest::newRow("web address") << int(TmyLabel3D::lsWWWAddress) << true;
    QTest::newRow("e-mail address") << int(TmyLabel3D::lsEMailAddress) << true;
}

void TestLabel3D::pointerEnterAndLeave()
{
    QFETCH(int, style);
    QFETCH(bool, link);

    QWidget window;
    TmyLabel3D label(&window);
    // font() gives access to the label's own font, so this changes the label itself. Navy differs
    // from both the hover red and the initial saved black, so each source of the colour can be
    // told apart.
    label.font().setColor(clNavy);
    label.setLabelStyle(TmyLabel3D::TLabelStyle(style));
    QStringList events;
    label.OnMouseEnter = [&](QObject *sender) { events << (sender == &label ? "enter" : "?"); };
    label.OnMouseExit = [&](QObject *sender) { events << (sender == &label ? "exit" : "?"); };

    enter(&label);
    QCOMPARE(events, QStringList{"enter"});
    // The hover colour was not set here, so a link turns to its default, red. A plain label keeps
    // its font and cursor, though its handlers are still called.
    QCOMPARE(label.font().color(), link ? clRed : clNavy);
    QCOMPARE(label.font().style().testFlag(fsUnderline), link);
    QCOMPARE(label.controlCursor(), link ? crHandPoint : crDefault);

    leave(&label);
    QCOMPARE(events, QStringList({"enter", "exit"}));
    // The link gets back the navy it had on entry, not the black that was saved at construction.
    QCOMPARE(label.font().color(), clNavy);
    QVERIFY(!label.font().style().testFlag(fsUnderline));
    QCOMPARE(label.controlCursor(), crDefault);
    QCOMPARE(label.cursor().shape(), Qt::ArrowCursor);
}

void TestLabel3D::leaveWithoutEnterGivesTheSavedColour()
{
    QWidget window;
    TmyLabel3D label(&window);
    label.font().setColor(clNavy);
    label.font().setStyle(fsBold | fsUnderline);
    label.setLabelStyle(TmyLabel3D::lsWWWAddress);
    // No enter event came before, so the saved colour is still the initial black and replaces the
    // navy. The underline goes too, though the test set it itself, and bold stays.
    leave(&label);
    QCOMPARE(label.font().color(), clBlack);
    QCOMPARE(label.font().style(), TFontStyles(fsBold));
}

void TestLabel3D::streamingDefaultsNotStored()
{
    QWidget window;
    TmyLabel3D designed(&window);
    designed.setCaption(QStringLiteral("x"));
    QStringList names;
    for (const StoredSetting &setting : storeControl(designed))
        names << QString::fromLatin1(setting.name);
    // These are stored even at their initial values, such as Shift at 1.
    for (const char *always : {"BorderColor", "BorderPenStyle", "Border", "BorderType", "Escapement", "TextStyle",
                               "LabelStyle", "EllipsesStyle", "Shift", "Caption", "Font", "Color"})
        QVERIFY2(names.contains(QLatin1String(always)), always);
    // These are left out as long as they hold their defaults, so a loaded label gets them from its
    // constructor.
    for (const char *byDefault : {"BorderWidth", "Colored", "Address", "AutoSize", "ShowAccelChar", "WordWrap"})
        QVERIFY2(!names.contains(QLatin1String(byDefault)), byDefault);

    // Away from their defaults these three are stored, which the comparison after loading shows.
    designed.setAddress(QStringLiteral("a@b"));
    designed.setBorderWidth(3);
    designed.setColored(true);
    TmyLabel3D loaded(&window);
    loadControl(loaded, storeControl(designed));
    QCOMPARE(loaded.address(), QStringLiteral("a@b"));
    QCOMPARE(loaded.borderWidth(), 3);
    // Loading the border width has to reach the canvas pen as well, which starts with width 1.
    QCOMPARE(loaded.canvas().pen().width, 3);
    QCOMPARE(loaded.colored(), true);
    QCOMPARE(loaded.caption(), QStringLiteral("x"));
}

// Widgets need a full application object, which this macro creates.
QTEST_MAIN(TestLabel3D)
#include "tst_label3d.moc"
