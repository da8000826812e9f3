/*
 * Draws a plot's annotations in immediate mode from two resources made once in the constructor: a
 * block of display lists with one bitmap per character, and a GLU quadric for cones, cylinders,
 * spheres and discs. Solids are placed by pushing and moving the model-view matrix, while letters
 * go through GLPrint after a raster position is set. When the quadric is missing the solids are
 * left out, and when the lists are missing the letters are, but plain lines still appear.
 * Release() ends the use of both resources.
 */
#include "backplot/qt/PlotGLSymbols.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QOpenGLFunctions_2_1>
#include <QPainter>

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "backplot/PlotSymbols.h"

using backplot::SceneArrays;
using backplot::SceneSymbol;
using backplot::SymbolKind;

namespace {

// Character code c lives in list fontBase_ + c - 32, so 'A' (65) is the 34th list.
constexpr int kFirstChar = 32, kCharCount = 96;
constexpr int kFontPixels = 10;  // em height of the view's letters

// Saves the stipple state and sets another one; the destructor restores it.
class StippleScope {
 public:
  // The old state is read before anything is set. With `on` false, factor and pattern are ignored
  // and only the enable flag changes.
  StippleScope(QOpenGLFunctions_2_1* gl, bool on, int factor = 1, unsigned short pattern = 0xFFFF) : gl_(gl) {
    wasOn_ = gl_->glIsEnabled(GL_LINE_STIPPLE);
    gl_->glGetIntegerv(GL_LINE_STIPPLE_REPEAT, &factor_);
    gl_->glGetIntegerv(GL_LINE_STIPPLE_PATTERN, &pattern_);
    if (on) {
      gl_->glLineStipple(factor, pattern);
      gl_->glEnable(GL_LINE_STIPPLE);
    } else {
      gl_->glDisable(GL_LINE_STIPPLE);
    }
  }
  // Puts back all three values, so a drawer may switch stippling off halfway through its scope.
  ~StippleScope() {
    gl_->glLineStipple(factor_, static_cast<GLushort>(pattern_));
    if (wasOn_)
      gl_->glEnable(GL_LINE_STIPPLE);
    else
      gl_->glDisable(GL_LINE_STIPPLE);
  }

 private:
  QOpenGLFunctions_2_1* gl_;
  GLboolean wasOn_ = GL_FALSE;
  GLint factor_ = 1, pattern_ = 0xFFFF;
};

}  // namespace

PlotGLSymbols::PlotGLSymbols(QOpenGLFunctions_2_1* gl) : gl_(gl) {
  quadric_ = gluNewQuadric();
  if (quadric_) {
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    gluQuadricNormals(quadric_, GLU_SMOOTH);
  }
  // The font: each character rasterised once into a glBitmap display list,
  // baseline at the raster position, advancing it by the character's width.
  QFont font(QStringLiteral("Sans Serif"));
  font.setPixelSize(kFontPixels);
  // The glyphs end up with one bit per pixel, so grey edge pixels would only be cut off raggedly
  // by the threshold below.
  font.setStyleStrategy(QFont::NoAntialias);
  const QFontMetrics fm(font);
  const int height = fm.height(), descent = fm.descent();
  fontBase_ = gl_->glGenLists(kCharCount);
  if (!fontBase_ || height <= 0) return;
  gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  for (int c = kFirstChar; c < kFirstChar + kCharCount; ++c) {
    const QChar ch = QChar::fromLatin1(static_cast<char>(c));
    const int advance = fm.horizontalAdvance(ch);
    // A character without advance still needs an image one pixel wide to paint on; its list keeps
    // the true advance of 0.
    const int width = std::max(1, advance);
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
      // The inner block ends the painter before the pixels are read.
      QPainter p(&img);
      p.setFont(font);
      p.setPen(Qt::white);
      p.drawText(0, height - descent, QString(ch));
    }
    // Bytes per row, rounded up to a multiple of 4 to match the unpack alignment set above: width
    // 6 gives 4, width 33 needs 5 bytes and gives 8.
    const int stride = ((width + 7) / 8 + 3) / 4 * 4;
    std::vector<GLubyte> bits(static_cast<size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y) {
      const int row = height - 1 - y;  // bitmaps run from the bottom row up
      // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
      for (int x = 0; x < width; ++x)
        if (qGray(img.pixel(x, y)) > 127) bits[static_cast<size_t>(row) * stride + x / 8] |= 0x80 >> (x % 8);
    }
    gl_->glNewList(fontBase_ + static_cast<GLuint>(c - kFirstChar), GL_COMPILE);
    // The origin lies `descent` rows above the bitmap's bottom, which puts the baseline on the
    // raster position. Compiling the list copies the bits, so the vector may go afterwards.
    gl_->glBitmap(width, height, 0, static_cast<float>(descent), static_cast<float>(advance), 0, bits.data());
    gl_->glEndList();
  }
}

// Frees no GL resource, since the context may no longer be current here; Release() has to come
// first.
PlotGLSymbols::~PlotGLSymbols() = default;

// Clearing both handles makes a second call harmless and turns later text and solids into no-ops.
void PlotGLSymbols::Release() {
  if (fontBase_) gl_->glDeleteLists(fontBase_, kCharCount);
  fontBase_ = 0;
  if (quadric_) gluDeleteQuadric(quadric_);
  quadric_ = nullptr;
}

void PlotGLSymbols::GLPrint(const char* text) const {
  if (!text || !fontBase_) return;
  std::vector<GLubyte> chars;
  for (const char* c = text; *c; ++c) {
    // Unsigned, so that bytes above 127 don't become negative before the range test.
    const auto u = static_cast<unsigned char>(*c);
    if (u >= kFirstChar && u < kFirstChar + kCharCount) chars.push_back(static_cast<GLubyte>(u));
  }
  if (chars.empty()) return;
  gl_->glPushAttrib(GL_LIST_BIT);
  // The base may wrap below zero, and adding the code wraps it back: base 1 and 'A' give list 34.
  // The attribute push keeps the caller's list base.
  gl_->glListBase(fontBase_ - kFirstChar);
  gl_->glCallLists(static_cast<GLsizei>(chars.size()), GL_UNSIGNED_BYTE, chars.data());
  gl_->glPopAttrib();
}

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 0.5 and blue 1.
void PlotGLSymbols::Color(uint32_t packed, float alpha) const {
  gl_->glColor4f(static_cast<float>(packed & 0xFF) / 255.0f, static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                 static_cast<float>((packed >> 16) & 0xFF) / 255.0f, alpha);
}

void PlotGLSymbols::DrawAxes(bool rotated, double length, int towardViewer) {
  const double L = length;
  gl_->glLineWidth(rotated ? 1.0f : 2.0f);
  StippleScope stipple(gl_, false);
  static const float kColors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0.8f}};
  gl_->glBegin(GL_LINES);
  for (int a = 0; a < 3; ++a) {
    gl_->glColor3fv(kColors[a]);
    double end[3] = {0, 0, 0};
    end[a] = L;
    gl_->glVertex3d(0, 0, 0);
    gl_->glVertex3dv(end);
  }
  gl_->glEnd();
  gl_->glLineWidth(1);
  static const char* kLetters[3] = {"X", "Y", "Z"};
  for (int a = 0; a < 3; ++a) {
    if (a == towardViewer) continue;
    double at[3] = {0, 0, 0};
    at[a] = 1.05 * L;
    gl_->glColor3fv(kColors[a]);
    // The raster position captures the current colour, so the colour has to be set before it.
    gl_->glRasterPos3dv(at);
    GLPrint(kLetters[a]);
  }
  if (rotated || !quadric_) return;
  for (int a = 0; a < 3; ++a) {
    if (a == towardViewer) continue;
    gl_->glColor3fv(kColors[a]);
    gl_->glPushMatrix();
    // gluCylinder builds along +z, so the X and Y cones are turned onto their axes first.
    if (a == 0) {
      gl_->glTranslated(0.9 * L, 0, 0);
      gl_->glRotated(90, 0, 1, 0);
    } else if (a == 1) {
      gl_->glTranslated(0, 0.9 * L, 0);
      gl_->glRotated(-90, 1, 0, 0);
    } else {
      gl_->glTranslated(0, 0, 0.9 * L);
    }
    // The cone ends exactly at the line's end: for L = 10 it runs from 9 to 10 with a base radius
    // of 0.2.
    gluCylinder(quadric_, 0.02 * L, 0, 0.1 * L, 20, 2);
    gl_->glPopMatrix();
  }
}

// Any letter but 'B' takes the branch along X. The line overshoots the extents by a tenth at each
// end, with the letters slightly beyond: extents 0 to 100 give a line from -10 to 110 and letters
// at -12 and 112.
void PlotGLSymbols::DrawRotaryMarker(char letter, const SceneArrays& scene) {
  StippleScope stipple(gl_, true, 2, 0x5F5F);
  gl_->glColor3f(0.3f, 0.3f, 0.3f);
  gl_->glLineWidth(2);
  double a[3], b[3], la[3], lb[3];
  if (letter == 'B') {
    const double e = 0.1 * (scene.extMax[1] - scene.extMin[1]);
    a[0] = b[0] = la[0] = lb[0] = scene.bAxisX;
    a[2] = b[2] = la[2] = lb[2] = scene.bAxisZ;
    a[1] = scene.extMin[1] - e, b[1] = scene.extMax[1] + e;
    la[1] = scene.extMin[1] - 1.2 * e, lb[1] = scene.extMax[1] + 1.2 * e;
  } else {
    const double e = 0.1 * (scene.extMax[0] - scene.extMin[0]);
    a[1] = b[1] = la[1] = lb[1] = scene.aAxisY;
    a[2] = b[2] = la[2] = lb[2] = scene.aAxisZ;
    a[0] = scene.extMin[0] - e, b[0] = scene.extMax[0] + e;
    la[0] = scene.extMin[0] - 1.2 * e, lb[0] = scene.extMax[0] + 1.2 * e;
  }
  gl_->glBegin(GL_LINES);
  gl_->glVertex3dv(a);
  gl_->glVertex3dv(b);
  gl_->glEnd();
  gl_->glLineWidth(1);
  gl_->glDisable(GL_LINE_STIPPLE);
  const char text[2] = {letter, 0};
  gl_->glRasterPos3dv(la);
  GLPrint(text);
  gl_->glRasterPos3dv(lb);
  GLPrint(text);
}

void PlotGLSymbols::DrawRefReturnArrow(const float p[3], double h) {
  gl_->glLineWidth(2);
  StippleScope stipple(gl_, false);
  gl_->glBegin(GL_LINES);
  gl_->glColor3f(1, 1, 0);
  gl_->glVertex3fv(p);
  gl_->glColor3f(0, 0, 1);
  gl_->glVertex3d(p[0], p[1], p[2] + h);
  gl_->glEnd();
  gl_->glLineWidth(1);
  gl_->glColor3f(1, 0, 0);
  if (!quadric_) return;
  gl_->glPushMatrix();
  // The cone starts inside the line and passes its end: for h = 10 it spans 9 to 11 above p.
  gl_->glTranslated(p[0], p[1], p[2] + 0.9 * h);
  gluCylinder(quadric_, 0.07 * h, 0, 0.2 * h, 20, 2);
  gl_->glPopMatrix();
}

void PlotGLSymbols::DrawMarkedMove(const float s[3], const float e[3]) {
  gl_->glLineWidth(2);
  StippleScope stipple(gl_, false);
  gl_->glBegin(GL_LINES);
  gl_->glColor3f(1, 1, 0);
  gl_->glVertex3fv(s);
  gl_->glColor3f(0, 0, 1);
  gl_->glVertex3fv(e);
  gl_->glEnd();
  gl_->glLineWidth(1);
}

void PlotGLSymbols::DrawTappingMark(const float p[3], uint32_t color) {
  Color(color);
  gl_->glRasterPos3fv(p);
  gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl_->glBitmap(backplot::kTappingBitmapSize, backplot::kTappingBitmapSize, 8.5f, 8.5f, 0, 0,
                backplot::kTappingBitmap);
}

void PlotGLSymbols::DrawToolSymbol(const float p[3], double diameter, int type, double viewWidth,
                                   const SceneArrays& scene) {
  if (scene.wireEdm || !quadric_) return;
  const double r = diameter / 2;
  Color(scene.highlight);
  StippleScope stipple(gl_, false);
  if (r > 0 && !scene.multiaxis) {
    // Height of the tool's tip above p, where the cylinder begins. For r = 5 it is 5 for type 1,
    // 3.004 for type 2 and 0 otherwise, so the lowest point always touches p.
    const double tip = type == 1 ? r : type == 2 ? 0.6008 * r : 0;
    gl_->glEnable(GL_BLEND);
    gl_->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl_->glShadeModel(GL_FLAT);
    gl_->glPushMatrix();
    gl_->glTranslatef(p[0], p[1], static_cast<float>(p[2] + tip));
    gluCylinder(quadric_, r, r, 4 * r, 16, 2);
    gl_->glPopMatrix();
    if (type == 2) {
      gl_->glPushMatrix();
      gl_->glTranslatef(p[0], p[1], p[2]);
      gluCylinder(quadric_, 0, r, tip, 16, 2);
      gl_->glPopMatrix();
    }
    if (type == 1) {
      gl_->glPushMatrix();
      gl_->glTranslatef(p[0], p[1], static_cast<float>(p[2] + tip));
      // Centred on the cylinder's lower rim, so its lower half forms the rounded end.
      gluSphere(quadric_, r, 16, 16);
      gl_->glPopMatrix();
    } else {
      // Closes the cylinder's open bottom with a translucent disc; blending is enabled for this
      // alpha, the body itself being opaque.
      Color(scene.cycle, 0.45f);
      gl_->glPushMatrix();
      gl_->glTranslatef(p[0], p[1], static_cast<float>(p[2] + tip));
      gluDisk(quadric_, 0, r, 16, 2);
      gl_->glPopMatrix();
    }
    gl_->glDisable(GL_BLEND);
  } else {
    gl_->glPushMatrix();
    gl_->glTranslatef(p[0], p[1], p[2]);
    // Without a usable diameter, or for multiaxis scenes, a ball marks the position. Its radius
    // follows the view width (1.2 for a width of 200), so zooming doesn't change its apparent
    // size.
    gluSphere(quadric_, 0.006 * viewWidth, 10, 10);
    gl_->glPopMatrix();
  }
}
