/*
 * Stores a control's published properties as name and value pairs and applies such pairs back,
 * both through Qt's meta-object. Values equal to the streaming default are left out, so loading
 * relies on the control already holding them.
 */
#include "platform/vcl/Definition.h"

#include "platform/vcl/GraphicControl.h"
#include "platform/vcl/VclError.h"

#include <QMetaProperty>

namespace platform::vcl {

ControlDefinition storeControl(const TGraphicControl &control)
{
    ControlDefinition settings;
    const QMetaObject *meta = control.metaObject();
    // Starting at this offset skips the properties TGraphicControl inherits.
    for (int i = TGraphicControl::staticMetaObject.propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(&control);
        const auto byDefault = control.streamingDefault(property.name());
        if (byDefault && *byDefault == value)
            continue;
        settings.append({property.name(), value});
    }
    return settings;
}

void loadControl(TGraphicControl &control, const ControlDefinition &settings)
{
    // Lives until the function is left, by a throw too, so every write happens while the control
    // counts as loading.
    TGraphicControl::Loading loading(control);
    const QMetaObject *meta = control.metaObject();
    for (const StoredSetting &setting : settings) {
        const QString name = QString::fromLatin1(setting.name);
        const int index = meta->indexOfProperty(setting.name.constData());
        // An unknown name gives -1, so this one test rejects both unknown and inherited
        // properties. Settings written before a throw stay applied.
        if (index < TGraphicControl::staticMetaObject.propertyOffset())
            throw InvalidOperation(QStringLiteral("Property %1 does not exist").arg(name));
        if (!meta->property(index).write(&control, setting.value))
            throw InvalidOperation(QStringLiteral("Invalid property value for %1").arg(name));
    }
}

} // namespace platform::vcl
