/*
 * Checks the VCL-like controls in two ways. Colours, the gauge and the font widths are held
 * against literal values, while the picture control, the item delegate, the panel and the label
 * are drawn once by themselves and once by the plain Qt counterpart, and the two pictures must be
 * equal pixel for pixel. Each comparison sends both widgets through one shared lambda or the same
 * sequence of steps, so that the widget's own painting is the only thing that can differ. Most
 * tests take their rows from a matching data function, and those that read back a real window wait
 * until it is exposed before they capture it.
 */
#include "tests/fixtures/support/OnScreen.h"
#include "platform/vcl/CachedItemDelegate.h"
#include "platform/vcl/Color.h"
#include "platform/vcl/FontSubstitutes.h"
#include "platform/vcl/Gauge.h"
#include "platform/vcl/Image.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Panel.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <QtTest>
#include <functional>

using namespace platform::vcl;

// QTest stores table cells by their meta type, so the type has to be declared here, at global
// scope, before addColumn and QFETCH use it.
Q_DECLARE_METATYPE(TColor)

class TestVcl : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test
    // itself: it runs before the slot of the same name without the suffix, which then runs once
    // for each row.
    void colorToQColor_data();
    void colorToQColor();
    void colorFromQColor();
    void gaugePercent_data();
    void gaugePercent();
    void gaugeRangeKeepsProgress_data();
    void gaugeRangeKeepsProgress();
    void gaugePaintsItsShare_data();
    void gaugePaintsItsShare();
    void imagePaintsAsALabel_data();
    void imagePaintsAsALabel();
    void cachedItemsPaintAsTheStyle_data();
    void cachedItemsPaintAsTheStyle();
    void panelPaintsAsAFrame_data();
    void panelPaintsAsAFrame();
    void labelPaintsAsAQLabel_data();
    void labelPaintsAsAQLabel();
    void windowsFacesKeepTheirWidths_data();
    void windowsFacesKeepTheirWidths();
};

void TestVcl::colorToQColor_data()
{
    QTest::addColumn<TColor>("color");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<bool>("system");

    // The value keeps red lowest, the reverse of Qt's 0xRRGGBB: red is 0x0000FF and blue is
    // 0xFF0000. Swapped bytes would turn these two rows into each other.
    QTest::newRow("clRed, red in the lowest byte") << clRed << QColor(255, 0, 0) << false;
    QTest::newRow("clBlue, blue in the third byte") << clBlue << QColor(0, 0, 255) << false;
    QTest::newRow("from red, green, blue") << TColor::fromRgb(1, 2, 3) << QColor(1, 2, 3) << false;
    // A system colour has to be looked up rather than unpacked, so the row fixes both the
    // resulting grey and the flag that tells the two kinds apart.
    QTest::newRow("clBtnFace, a system colour") << clBtnFace << QColor(0xF0, 0xF0, 0xF0) << true;
}

void TestVcl::colorToQColor()
{
    QFETCH(TColor, color);
    QFETCH(QColor, expected);
    QFETCH(bool, system);
    QCOMPARE(color.toQColor(), expected);
    QCOMPARE(color.isSystem(), system);
}

void TestVcl::colorFromQColor()
{
    QCOMPARE(TColor::fromQColor(QColor(0, 128, 0)), clGreen);
    QCOMPARE(TColor::fromQColor(QColor(255, 0, 0)).value(), 0x0000FFu);
    // Compared through rgb() because QColor's equality also compares the colour model, and a
    // colour made from HSV would differ from the RGB one that comes back even with the same red,
    // green and blue.
    QCOMPARE(TColor::fromQColor(QColor::fromHsv(200, 100, 50)).toQColor().rgb(), QColor::fromHsv(200, 100, 50).rgb());
}

void TestVcl::gaugePercent_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("text");

    QTest::newRow("start") << 0 << 100 << 0 << 0 << "0%";
    QTest::newRow("middle") << 0 << 100 << 55 << 55 << "55%";
    QTest::newRow("beyond the top held at 100") << 0 << 100 << 150 << 100 << "100%";
    QTest::newRow("below the bottom held at 0") << 0 << 100 << -5 << 0 << "0%";
    // 2 of 3 is 66.67 percent, and the text must cut it to 66 rather than round it to 67.
    QTest::newRow("rounded down") << 0 << 3 << 2 << 2 << "66%";
    // The share is counted from the minimum: (15 - 10) of (20 - 10) gives 50%, where 15 of 20
    // would give 75%.
    QTest::newRow("range not from 0") << 10 << 20 << 15 << 15 << "50%";
    // Minimum and maximum are equal, so there is no span to divide by; the expected text is 0%.
    QTest::newRow("empty range") << 0 << 0 << 0 << 0 << "0%";
    // 1999999999 times 100 does not fit in 32 bits, so a plain int product would overflow. The
    // true share is just under 100 and is cut to 99%.
    QTest::newRow("large range") << 0 << 2000000000 << 1999999999 << 1999999999 << "99%";
}

void TestVcl::gaugePercent()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, progress);
    QFETCH(int, shown);
    QFETCH(QString, text);

    Gauge gauge;
    // The range is set before the progress because progress is held within the range in force; in
    // the large range, 1999999999 would otherwise be cut to the earlier maximum.
    gauge.setMinValue(minimum);
    gauge.setMaxValue(maximum);
    gauge.setProgress(progress);
    QCOMPARE(gauge.progress(), shown);
    QCOMPARE(gauge.text(), text);
}

void TestVcl::gaugeRangeKeepsProgress_data()
{
    QTest::addColumn<int>("newMaximum");
    QTest::addColumn<int>("newMinimum");
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("minimum");

    QTest::newRow("maximum lowered below the progress") << 40 << 0 << 40 << 0;
    QTest::newRow("minimum raised above the progress") << 100 << 70 << 70 << 70;
    // The new maximum of -10 lies below the minimum of 0, so it pulls the minimum down with it,
    // and the progress of 60 ends at -10 as well.
    QTest::newRow("maximum lowered below the minimum") << -10 << 0 << -10 << -10;
}

void TestVcl::gaugeRangeKeepsProgress()
{
    QFETCH(int, newMaximum);
    QFETCH(int, newMinimum);
    QFETCH(int, progress);
    QFETCH(int, minimum);

    Gauge gauge;
    gauge.setProgress(60);
    gauge.setMaxValue(newMaximum);
    // Zero in the table means that the minimum is left alone. Calling the setter with 0 in the row
    // with maximum -10 would move the range again and hide what setMaxValue() did to the minimum.
    if (newMinimum != 0)
        gauge.setMinValue(newMinimum);
    QCOMPARE(gauge.progress(), progress);
    QCOMPARE(gauge.minValue(), minimum);
    QVERIFY(gauge.minValue() <= gauge.maxValue());
}

void TestVcl::gaugePaintsItsShare_data()
{
    QTest::addColumn<int>("progress");
    QTest::newRow("empty") << 0;
    QTest::newRow("a quarter") << 25;
    QTest::newRow("full") << 100;
}

void TestVcl::gaugePaintsItsShare()
{
    QFETCH(int, progress);

    Gauge gauge;
    // 402 pixels less a border of one on each side leaves 400 inner columns, so each percent is
    // exactly 4 columns and no row depends on rounding.
    gauge.resize(402, 20);
    gauge.setForeColor(clYellow);
    gauge.setProgress(progress);
    const QImage picture = gauge.grab().toImage();
    // A black line around the white back colour.
    for (const QPoint &edge : {QPoint(0, 10), QPoint(401, 10), QPoint(200, 0), QPoint(200, 19)})
        QCOMPARE(QColor(picture.pixel(edge)), QColor(Qt::black));
    // Column 400 is the last one inside the border, so it takes the fore colour only when the
    // gauge is full.
    QCOMPARE(QColor(picture.pixel(400, 2)), progress == 100 ? QColor(Qt::yellow) : QColor(Qt::white));
    // Along the top inner row, above the text.
    int yellow = 0;
    for (int x = 0; x < picture.width(); ++x)
        yellow += QColor(picture.pixel(x, 2)) == QColor(Qt::yellow) ? 1 : 0;
    // At 25 the count must be 400 * 25 / 100 = 100 columns; at 0 there must be none, and at 100
    // all 400.
    QCOMPARE(yellow, 400 * progress / 100);
}

void TestVcl::imagePaintsAsALabel_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("transparent");

    QTest::newRow("the control's size") << QSize(300, 200) << false;
    QTest::newRow("smaller") << QSize(120, 90) << false;
    QTest::newRow("larger") << QSize(400, 260) << false;
    QTest::newRow("with transparent parts") << QSize(300, 200) << true;
}

// The picture control looks as a label with the same picture in its top left
// corner does, also where opaque controls above it leave a region of many
// rectangles, and shows its parent through what the picture does not cover.
void TestVcl::imagePaintsAsALabel()
{
    QFETCH(QSize, pictureSize);
    QFETCH(bool, transparent);

    QImage pattern(pictureSize, transparent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < pattern.height(); ++y) {
        for (int x = 0; x < pattern.width(); ++x)
            pattern.setPixel(x, y, qRgba(x % 256, y % 256, (x * y) % 256, transparent && x % 7 == 0 ? 0 : 255));
    }
    // The parameter is auto so that one body serves both classes. QVERIFY and QCOMPARE cannot be
    // used in here, as they leave with a plain return, so failure is reported as a null image. The
    // window becomes the parent of the widget passed in and deletes it on leaving.
    const auto shown = [&](auto *picture) {
        QWidget window;
        window.resize(320, 220);
        QPalette palette = window.palette();
        // A parent colour unlike the default makes it visible when the area beside a small
        // picture, or behind a transparent column, is not left to the parent.
        palette.setColor(QPalette::Window, Qt::darkCyan);
        window.setPalette(palette);
        picture->setParent(&window);
        picture->setGeometry(10, 10, 300, 200);
        picture->setPixmap(QPixmap::fromImage(pattern));
        // These are created after the picture, which puts them above it among the window's
        // children. All three lie within its area and apart from one another, so what remains
        // visible is not a single rectangle.
        for (const QRect &place : {QRect(40, 30, 60, 50), QRect(150, 100, 80, 40), QRect(20, 150, 200, 20)}) {
            auto *cover = new QWidget(&window);
            cover->setGeometry(place);
            cover->setAutoFillBackground(true);
        }
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return QImage();
        window.repaint();
        return shownOnScreen(window);
    };
    auto *label = new QLabel;
    // A QLabel centres its picture vertically by default, which would shift any picture whose
    // height is not the label's.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QImage shownByImage = shown(new Image);
    // Without this check two windows that were never exposed would give two equal null images, and
    // the test would pass.
    QVERIFY(!shownByImage.isNull());
    QCOMPARE(shownByImage, shown(label));
}

using TreeChange = std::function<void(QTreeWidget &)>;
// Lets a table column hold a function, so each row can carry the change it makes to a tree.
Q_DECLARE_METATYPE(TreeChange)

void TestVcl::cachedItemsPaintAsTheStyle_data()
{
    QTest::addColumn<TreeChange>("change");

    const auto icon = [](Qt::GlobalColor color) {
        QPixmap square(16, 16);
        square.fill(color);
        return QIcon(square);
    };
    QTest::newRow("painted again") << TreeChange([](QTreeWidget &) {});
    // Captured by copy because the function runs in the test, after this data function and its
    // local icon lambda are gone. The explicit TreeChange matters too: a bare lambda would not
    // have the column's type.
    QTest::newRow("another icon") << TreeChange([=](QTreeWidget &tree) { tree.topLevelItem(1)->setIcon(0, icon(Qt::red)); });
    QTest::newRow("another text") << TreeChange([](QTreeWidget &tree) { tree.topLevelItem(0)->setText(0, QStringLiteral("outro")); });
    QTest::newRow("selected") << TreeChange([](QTreeWidget &tree) { tree.setCurrentItem(tree.topLevelItem(1)); });
    QTest::newRow("narrower, cut with dots") << TreeChange([](QTreeWidget &tree) { tree.resize(120, 80); });
    QTest::newRow("another font") << TreeChange([](QTreeWidget &tree) {
        QFont bold = tree.font();
        bold.setBold(true);
        tree.setFont(bold);
    });
    QTest::newRow("other colours") << TreeChange([](QTreeWidget &tree) {
        QPalette palette = tree.palette();
        palette.setColor(QPalette::Text, Qt::darkMagenta);
        tree.setPalette(palette);
    });
}

// Whatever changes after an item was first drawn, the copies show what the
// style draws.
void TestVcl::cachedItemsPaintAsTheStyle()
{
    QFETCH(TreeChange, change);

    const auto makeTree = [](QTreeWidget &tree) {
        tree.setHeaderHidden(true);
        tree.setUniformRowHeights(true);
        tree.resize(400, 80);
        QPixmap square(16, 16);
        square.fill(Qt::green);
        for (const QString &text : {QStringLiteral("-rw-r--r-- 1 root root 1024 Dec 16 15:00 um.dll"),
                                    QStringLiteral("-rw-r--r-- 1 root root 2048 Dec 16 15:00 dois.dll")}) {
            auto *node = new QTreeWidgetItem(&tree, {text});
            node->setIcon(0, QIcon(square));
        }
    };
    QTreeWidget byStyle;
    QTreeWidget cached;
    // setItemDelegate() does not take ownership, so the tree is passed as parent to delete the
    // delegate.
    cached.setItemDelegate(new CachedItemDelegate(&cached));
    makeTree(byStyle);
    makeTree(cached);
    // Besides comparing, this first grab makes the delegate draw every visible item once, so the
    // second comparison meets items that were already drawn.
    QCOMPARE(cached.grab().toImage(), byStyle.grab().toImage());

    change(byStyle);
    change(cached);
    QCOMPARE(cached.grab().toImage(), byStyle.grab().toImage());
}

void TestVcl::panelPaintsAsAFrame_data()
{
    QTest::addColumn<QRect>("repainted");

    QTest::newRow("the whole panel") << QRect(0, 0, 200, 120);
    // The bevel is 3 pixels wide, so a 12 by 12 corner holds parts of its top and left edges,
    // while the next row's rectangle starts 50 and 40 pixels in and touches none of it.
    QTest::newRow("a corner, the bevel in it") << QRect(0, 0, 12, 12);
    QTest::newRow("inside, away from the bevel") << QRect(50, 40, 60, 30);
}

// After its colours change, the part of a panel that is repainted shows the
// new bevel as a frame does, and the rest keeps what it showed.
void TestVcl::panelPaintsAsAFrame()
{
    QFETCH(QRect, repainted);

    const auto shown = [&](QFrame *panel) {
        QWidget window;
        window.resize(220, 140);
        panel->setParent(&window);
        panel->setGeometry(10, 10, 200, 120);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Raised);
        panel->setLineWidth(3);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return QImage();
        // The panel has to be on the screen in its old colours first, or there would be nothing
        // for the part outside the repainted rectangle to keep.
        window.repaint();
        QPalette palette = panel->palette();
        // A raised frame draws its top and left edges with Light and its bottom and right edges
        // with Dark, so red and blue show which edge was drawn with which.
        palette.setColor(QPalette::Light, Qt::red);
        palette.setColor(QPalette::Dark, Qt::blue);
        panel->setPalette(palette);
        panel->repaint(repainted);
        return shownOnScreen(window);
    };
    const QImage shownByPanel = shown(new Panel);
    QVERIFY(!shownByPanel.isNull());
    QCOMPARE(shownByPanel, shown(new QFrame));
}

void TestVcl::labelPaintsAsAQLabel_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    // Alignment travels as a plain int, and the flags are cast in the rows because a value must
    // have exactly the type of its column.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("text");

    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString rate = QStringLiteral("Taxa de Transferencia: 1.234,56 KB/s; Tempo de download  0: 1: 5");
    QTest::newRow("bold status line") << "MS Sans Serif" << 13 << true << left << rate;
    QTest::newRow("counter") << "MS Sans Serif" << 11 << false << left << "Transferidos: 1.024 Kb de 4.194.303 Kb";
    QTest::newRow("one blank") << "MS Sans Serif" << 13 << true << left << " ";
    QTest::newRow("trailing blanks") << "Verdana" << 16 << false << left << "Lendo...   ";
    QTest::newRow("wider than the label, cut") << "Verdana" << 16 << true << left << rate + rate;
    QTest::newRow("centred") << "Verdana" << 15 << true << int(Qt::AlignCenter) << "Download!!";
    QTest::newRow("right, bottom") << "Courier New" << 13 << false << int(Qt::AlignRight | Qt::AlignBottom) << "arquivo00042.dll";
    QTest::newRow("top, accents") << "MS Sans Serif" << 13 << false << int(Qt::AlignLeft | Qt::AlignTop) << "Atualização concluída";
    QTest::newRow("rich text, drawn as any label") << "Verdana" << 13 << false << left << "<b>negrito</b> e normal";
    QTest::newRow("two lines, drawn as any label") << "Verdana" << 13 << false << left << "primeira\nsegunda";
}

// Drawn as a label draws its text, also when it comes back to a text it kept
// or its font changes under a kept text.
void TestVcl::labelPaintsAsAQLabel()
{
    QFETCH(QString, face);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, alignment);
    QFETCH(QString, text);

    // Has to come before the fonts below are made and measured, so that both labels resolve the
    // face name in the same way.
    SubstituteWindowsFonts();
    const auto shown = [&](QLabel *label) {
        QWidget window;
        window.resize(420, 60);
        label->setParent(&window);
        label->setGeometry(10, 10, 400, 40);
        QFont font(face);
        font.setPixelSize(pixels);
        font.setBold(bold);
        label->setFont(font);
        label->setAlignment(Qt::Alignment(alignment));
        window.show();
        QList<QImage> pictures;
        if (!QTest::qWaitForWindowExposed(&window))
            return pictures;
        const auto picture = [&] {
            label->repaint();
            pictures << shownOnScreen(window);
        };
        label->setText(text);
        picture();
        // Another text in between makes the next setText() a real return to an earlier text;
        // setting the same one twice in a row would not test that.
        label->setText(QStringLiteral("Transferindo.."));
        picture();
        label->setText(text);
        picture();
        // Same text, larger font: a 13 pixel label goes to 16, so anything kept for the old size
        // would now show up as a difference.
        font.setPixelSize(pixels + 3);
        label->setFont(font);
        picture();
        return pictures;
    };
    const QList<QImage> shownByLabel = shown(new Label);
    // An unexposed window yields an empty list, and two empty lists would compare equal, so the
    // four pictures are counted first.
    QCOMPARE(shownByLabel.size(), 4);
    QCOMPARE(shownByLabel, shown(new QLabel));
}

void TestVcl::windowsFacesKeepTheirWidths_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("advance"); // in the face's units, 2048 to the em

    // Courier New: every character 1229 units wide.
    QTest::newRow("Courier New, W") << "Courier New" << "W" << 1229;
    QTest::newRow("Courier New, i and blank") << "Courier New" << "i " << 2 * 1229;
    // MS Sans Serif as Microsoft's outline faces draw it: Arial's widths.
    QTest::newRow("MS Sans Serif, W") << "MS Sans Serif" << "W" << 1933;
    QTest::newRow("MS Sans Serif, i") << "MS Sans Serif" << "i" << 455;
    // The text is a blank and an m, so the advance is the sum of both: 569 + 1706 = 2275.
    QTest::newRow("MS Sans Serif, blank and m") << "MS Sans Serif" << " m" << 569 + 1706;
}

// On a machine with the Windows faces they are drawn as they are; elsewhere
// their stand-ins must take the same room.
void TestVcl::windowsFacesKeepTheirWidths()
{
    QFETCH(QString, face);
    QFETCH(QString, text);
    QFETCH(int, advance);

    SubstituteWindowsFonts();
    QFont font(face);
    // With 2048 pixels to the em, one pixel equals one font unit, and the measured width can be
    // compared with the table directly.
    font.setPixelSize(2048);
    // Hinting may fit advances to whole pixels or alter them; without it the width follows the
    // face's own design.
    font.setHintingPreference(QFont::PreferNoHinting);
    QCOMPARE(qRound(QFontMetricsF(font).horizontalAdvance(text)), advance);
}

// Supplies main() with the application object that widgets and fonts need. The moc output is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestVcl)
#include "tst_vcl.moc"
