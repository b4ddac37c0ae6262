/*
 * Registers the compiled-in image resource once, at the first call.
 */
#include "FormImages.h"

#include <QtGlobal>

void loadFormImages()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(loaded);
}
