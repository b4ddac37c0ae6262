// Paints the confirmation window's background and caption, and a mark-up
// label, over and over, and prints the time of one paint. Run with
// QT_QPA_PLATFORM=offscreen.

#include "controls/Label3D.h"
#include "controls/NetGradient.h"

#include "platform/vcl/Definition.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <cstdio>

using namespace platform::vcl;

namespace {

// Returns the mean time of one paint. One paint is made before the clock starts, so that
// first-time work such as loading fonts is not counted. 200 rounds in 500,000,000 ns are 500 ms,
// or 2.5 ms per paint. The number of rounds must be above zero, because it is the divisor.
double millisecondsPerPaint(QWidget &widget, int rounds)
{
    QPixmap target(widget.size());
    widget.render(&target);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        widget.render(&target);
    return double(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;

    QWidget window;
    window.resize(905, 610);
    // The controls are declared after their parent window and so are destroyed before it;
    // otherwise the window would try to delete objects that live on the stack.
    TNetGradient gradient(&window);
    loadControl(gradient, {{"Width", 906}, {"Height", 610}, {"BeginColor", QVariant::fromValue(clPurple)},
                           {"EndColor", QVariant::fromValue(clBtnFace)}, {"Caption", QStringLiteral(" ")}});
    // Created after the gradient, the label lies above it, and being transparent it needs the
    // gradient painted beneath.
    TmyLabel3D label(&window);
    const TFontData font{QStringLiteral("Verdana"), -73, fsBold, clWhite, ANSI_CHARSET, fpDefault};
    loadControl(label, {{"Left", 6}, {"Top", 26}, {"Width", 889}, {"Height", 528},
                        {"Alignment", QVariant::fromValue(TCustomLabel::taCenter)},
                        {"Caption", QStringLiteral("FECHE TODOS OS APLICATIVOS ANTES DE FAZER A ATUALIZAÇÃO "
                                                   "*inclusive os terminais**")},
                        {"Font", QVariant::fromValue(font)}, {"Transparent", true}, {"WordWrap", true}});
    std::printf("confirmation window, gradient and caption: %.3f ms per paint\n", millisecondsPerPaint(window, rounds));

    // A hidden child is not rendered, so the same window now measures the gradient alone. The
    // difference from the first figure is the cost of the caption.
    label.hide();
    std::printf("gradient alone (255 bands, 906 x 610):      %.3f ms per paint\n", millisecondsPerPaint(window, rounds));

    QWidget markupWindow;
    markupWindow.resize(600, 300);
    TmyLabel3D markup(&markupWindow);
    loadControl(markup, {{"AutoSize", false}, {"Width", 600}, {"Height", 300}, {"Colored", true},
                         {"TextStyle", QVariant::fromValue(TmyLabel3D::tsHeavyRecessed)},
                         {"Alignment", QVariant::fromValue(TCustomLabel::taCenter)},
                         {"Caption", QStringLiteral("<b>Atualização</b> de <c:Red>sistemas</c>\n"
                                                    "<i>feche</i> os <u>aplicativos</u> <c:$00FF00>antes</c>\n"
                                                    "e os <b><i>terminais</i></b>")}});
    std::printf("mark-up label, three lines, three passes:   %.3f ms per paint\n",
                millisecondsPerPaint(markupWindow, rounds));

    QWidget captionWindow;
    captionWindow.resize(400, 30);
    TmyLabel3D ellipsis(&captionWindow);
    QString longCaption;
    // Each piece carries the length reached so far: the first has 31 characters and the number 0,
    // the second the number 31, the third 63. The last piece overshoots, hence the cut to exactly
    // 2,000.
    while (longCaption.size() < 2000)
        longCaption += QStringLiteral("arquivo de relatório mensal %1, ").arg(longCaption.size());
    longCaption.truncate(2000);
    loadControl(ellipsis, {{"AutoSize", false}, {"Width", 400}, {"Height", 30},
                           {"EllipsesStyle", QVariant::fromValue(TmyLabel3D::esEnd)}, {"Caption", longCaption}});
    // This case runs a tenth of the rounds, 20 instead of 200. Below 10 rounds the division gives
    // 0, and max raises that to 1.
    std::printf("2,000-character caption cut with esEnd:     %.3f ms per paint\n",
                millisecondsPerPaint(captionWindow, std::max(1, rounds / 10)));
    return 0;
}
