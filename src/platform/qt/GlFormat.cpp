/*
 * Sets the process-wide default from which OpenGL surfaces and contexts created later start.
 */
#include "platform/qt/GlFormat.h"

#include <QSurfaceFormat>

void SetCompatibilityGlFormat()
{
    QSurfaceFormat fmt;
    fmt.setVersion(2, 1);
    fmt.setProfile(QSurfaceFormat::CompatibilityProfile);
    fmt.setDepthBufferSize(24);
    QSurfaceFormat::setDefaultFormat(fmt);
}
