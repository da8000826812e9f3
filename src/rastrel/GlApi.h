// The OpenGL 1.1 entry points the renderer draws with, resolved through
// OSMesaGetProcAddress. Calling OSMesa's own functions this way keeps the
// drawing on the off-screen context even when the host process already has
// another libGL (glvnd's, loaded by a GUI toolkit) in its global symbol scope.
#pragma once

#include <GL/osmesa.h>

namespace rastrel {

#define RASTREL_GL_FUNCTIONS(X)                                                           \
    X(glClearColor) X(glClear) X(glFlush) X(glFinish) X(glViewport) X(glMatrixMode)       \
    X(glLoadIdentity) X(glOrtho) X(glPushMatrix) X(glPopMatrix) X(glTranslated)           \
    X(glRotated) X(glTranslatef) X(glRotatef) X(glColor3d) X(glLineWidth) X(glBegin)      \
    X(glEnd) X(glVertex3d) X(glLineStipple) X(glEnable) X(glDisable) X(glGetDoublev)      \
    X(glGetIntegerv) X(glRasterPos3d) X(glGenLists) X(glNewList) X(glEndList) X(glBitmap) \
    X(glDeleteLists) X(glCallLists) X(glListBase) X(glPushAttrib) X(glPopAttrib)          \
    X(glPixelStorei) X(glClearDepth) X(glDepthFunc)

struct GlApi {
#define RASTREL_GL_MEMBER(name) decltype(&::name) name = nullptr;
    RASTREL_GL_FUNCTIONS(RASTREL_GL_MEMBER)
#undef RASTREL_GL_MEMBER

    // Resolves every entry; false when one is missing.
    bool Load();
};

}  // namespace rastrel
