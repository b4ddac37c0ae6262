/*
 * Sets up the two controls of a decorated warning by handing each a list of property values
 * through loadControl; callers choose the gradient's first colour and the caption's text and font.
 */
#include "WarningLook.h"

#include "Label3D.h"
#include "NetGradient.h"
#include "vcl/Definition.h"

void loadWarningBackground(TNetGradient &gradient, platform::vcl::TColor beginColor)
{
    using namespace platform::vcl;
    // The blank caption replaces the class name that the gradient's constructor puts there, so no
    // text of its own shows.
    loadControl(gradient, {{"BeginColor", QVariant::fromValue(beginColor)},
                           {"EndColor", QVariant::fromValue(clBtnFace)},
                           {"Font", QVariant::fromValue(TFontData{QStringLiteral("MS Sans Serif"), -11, fsBold,
                                                                  clWindowText, DEFAULT_CHARSET, fpDefault})},
                           {"Caption", QStringLiteral(" ")},
                           {"TextTop", 5},
                           {"TextLeft", 12}});
}

void loadWarningCaption(TmyLabel3D &label, const QString &caption, const platform::vcl::TFontData &font)
{
    using namespace platform::vcl;
    // Transparent lets the gradient show behind the text, and WordWrap with centring lets a long
    // caption spread over several lines. With the default label style a click opens no address.
    loadControl(label, {{"BorderColor", QVariant::fromValue(clRed)},
                        {"BorderPenStyle", QVariant::fromValue(psSolid)},
                        {"Border", false},
                        {"BorderType", QVariant::fromValue(TmyLabel3D::btDefault)},
                        {"Escapement", 0},
                        {"TextStyle", QVariant::fromValue(TmyLabel3D::tsRaised)},
                        {"LabelStyle", QVariant::fromValue(TmyLabel3D::lsDefault)},
                        {"EllipsesStyle", QVariant::fromValue(TmyLabel3D::esNone)},
                        {"Shift", 1},
                        {"Alignment", QVariant::fromValue(TCustomLabel::taCenter)},
                        {"Caption", caption},
                        {"Color", QVariant::fromValue(clBlack)},
                        {"Font", QVariant::fromValue(font)},
                        {"Transparent", true},
                        {"WordWrap", true}});
}
