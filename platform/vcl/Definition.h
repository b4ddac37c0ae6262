#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

namespace platform::vcl {

class TGraphicControl;

// One setting of a control in a window definition.
struct StoredSetting
{
    QByteArray name;
    QVariant value;
};
using ControlDefinition = QList<StoredSetting>;

// What a window definition holds for the control: its published properties
// in declaration order (the windowless control's first), each unless its
// value equals its streaming default.
ControlDefinition storeControl(const TGraphicControl &control);

// Applies a control's settings through its property writers, in the order
// given, as loading a window definition does; Loaded() follows the last.
void loadControl(TGraphicControl &control, const ControlDefinition &settings);

} // namespace platform::vcl
