/*
 * Renders a tool path in a software OpenGL context and copies the pixels into a bitmap file. The
 * render state carries everything between the steps: the colours and angles are set first, FitView
 * then derives the view volume and the translation, and the axes and the path are drawn with those
 * values. The fit reads matrices back from OpenGL, so a projection must be loaded before it runs.
 * Context, pixel buffer and the thread's earlier binding are managed by scoped objects, so early
 * returns clean up as well.
 */
#include "rastrel/OffscreenRenderer.h"

#include "rastrel/BitmapFont.h"
#include "rastrel/BitmapWriter.h"
#include "rastrel/GlApi.h"

#include <cmath>
#include <dlfcn.h>
#include <cstring>
#include <limits>
#include <memory>

namespace rastrel {

namespace {

// Red sits in the lowest byte: 0xFF0000 becomes (0, 0, 1), which is blue.
void ColorRefToRGB(uint32_t c, double rgb[3])
{
    rgb[0] = (c & 0xFF) / 255.0;
    rgb[1] = ((c >> 8) & 0xFF) / 255.0;
    rgb[2] = ((c >> 16) & 0xFF) / 255.0;
}

// m = a * b, column order.
void Multiply(const double a[16], const double b[16], double m[16])
{
    // Element (row, col) sits at col * 4 + row. A point sent through the product meets b first and
    // a second. The result must not share storage with a or b, since both are read until the end.
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            double s = 0.0;
            for (int k = 0; k < 4; ++k)
                s += a[k * 4 + row] * b[col * 4 + k];
            m[col * 4 + row] = s;
        }
}

// Gauss-Jordan with partial pivoting; false for a singular matrix.
bool Invert(const double in[16], double out[16])
{
    // The left half starts as the input and the right half as the identity; once the left half is
    // reduced to the identity, the right half holds the inverse.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = in[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c]))
                pivot = r;
        if (a[pivot][c] == 0.0)
            return false;
        if (pivot != c)
            for (int k = 0; k < 8; ++k)
                std::swap(a[c][k], a[pivot][k]);
        // The divisor is copied because the loop overwrites a[c][c] itself when k reaches c. The
        // factor f below is copied for the same reason.
        const double d = a[c][c];
        for (int k = 0; k < 8; ++k)
            a[c][k] /= d;
        for (int r = 0; r < 4; ++r)
            if (r != c) {
                const double f = a[r][c];
                for (int k = 0; k < 8; ++k)
                    a[r][k] -= f * a[c][k];
            }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c * 4 + r] = a[r][c + 4];
    return true;
}

// Mesa's GL dispatch (libglapi) is shared by OSMesa and the host's own Mesa
// GL driver: making our context current replaces the thread's current context
// and dispatch table behind the host's back. These save them before and put
// them back after, so a host context current on this thread stays usable.
class GlapiBinding {
public:
    GlapiBinding()
    {
        // RTLD_NOLOAD gives a handle only if the library is already in the process. A handle
        // obtained this way still counts as a reference, which the destructor gives back.
        lib_ = dlopen("libglapi.so.0", RTLD_NOW | RTLD_NOLOAD);
        if (!lib_)
            return;
        getContext_ = reinterpret_cast<void* (*)()>(dlsym(lib_, "_glapi_get_context"));
        getDispatch_ = reinterpret_cast<void* (*)()>(dlsym(lib_, "_glapi_get_dispatch"));
        setContext_ = reinterpret_cast<void (*)(void*)>(dlsym(lib_, "_glapi_set_context"));
        setDispatch_ = reinterpret_cast<void (*)(void*)>(dlsym(lib_, "_glapi_set_dispatch"));
        // All four functions are needed; with one absent nothing is saved and Restore does
        // nothing.
        if (getContext_ && getDispatch_ && setContext_ && setDispatch_) {
            context_ = getContext_();
            dispatch_ = getDispatch_();
            saved_ = true;
        }
    }
    void Restore()
    {
        if (saved_) {
            setContext_(context_);
            setDispatch_(dispatch_);
        }
    }
    ~GlapiBinding()
    {
        if (lib_)
            dlclose(lib_);
    }

private:
    void* lib_ = nullptr;
    void* (*getContext_)() = nullptr;
    void* (*getDispatch_)() = nullptr;
    void (*setContext_)(void*) = nullptr;
    void (*setDispatch_)(void*) = nullptr;
    void* context_ = nullptr;
    void* dispatch_ = nullptr;
    bool saved_ = false;
};

// The off-screen context and its colour buffer, released in every case; the
// thread's previous GL binding is restored afterwards.
class OsMesaContext {
public:
    bool Create(int width, int height)
    {
        // Four bytes per pixel for RGBA. The cast comes first so that the product is formed in
        // size_t and not in int.
        buffer_.reset(new (std::nothrow) uint8_t[static_cast<std::size_t>(width) * height * 4]);
        if (!buffer_)
            return false;
        // 24 depth bits, no stencil and no accumulation buffer. DrawPath keeps the drawing order
        // by depth, so these bits limit how many segments can be told apart: 2^24 is 16,777,216
        // levels.
        ctx_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (!ctx_)
            return false;
        current_ = OSMesaMakeCurrent(ctx_, buffer_.get(), GL_UNSIGNED_BYTE, width, height);
        return current_;
    }
    ~OsMesaContext()
    {
        // The context is released from the thread before it is destroyed, and the host's binding
        // goes back last, or the release would wipe it out again. The pixel buffer is a member and
        // so outlives this body.
        if (current_)
            OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        if (ctx_)
            OSMesaDestroyContext(ctx_);
        host_.Restore();
    }
    const uint8_t* Pixels() const { return buffer_.get(); }

private:
    // Its constructor takes the snapshot, so the host's binding is recorded before Create can make
    // another context current.
    GlapiBinding host_;
    std::unique_ptr<uint8_t[]> buffer_;
    OSMesaContext ctx_ = nullptr;
    bool current_ = false;
};

}  // namespace

void OffscreenRenderer::InitRenderState(const uint32_t* colors, const double* viewAngles)
{
    // Starting from the defaults drops the volume and translation that an earlier picture was
    // fitted with.
    state_ = RenderState{};
    if (viewAngles)
        SetViewAngles(viewAngles[0], viewAngles[1], viewAngles[2]);
    if (colors)
        for (int k = 0; k < 3; ++k)
            state_.colors[k] = colors[k];
    double bg[3];
    ColorRefToRGB(state_.colors[0], bg);
    for (int k = 0; k < 3; ++k)
        state_.background[k] = static_cast<float>(bg[k]);
    ColorRefToRGB(state_.colors[1], state_.path);
    ColorRefToRGB(state_.colors[2], state_.rapid);
}

void OffscreenRenderer::SetViewAngles(double x, double y, double z)
{
    state_.angles[0] = x;
    state_.angles[1] = y;
    state_.angles[2] = z;
}

void OffscreenRenderer::TransformPoint(double& x, double& y, double& z, const double m[16])
{
    // m[3], m[7], m[11] and m[15] form the bottom row, which gives the homogeneous w. The new
    // coordinates go into locals first, because each of the three needs the old x, y and z.
    const double w = x * m[3] + y * m[7] + z * m[11] + m[15];
    if (w == 0.0)
        return;
    const double nx = (x * m[0] + y * m[4] + z * m[8] + m[12]) / w;
    const double ny = (x * m[1] + y * m[5] + z * m[9] + m[13]) / w;
    const double nz = (x * m[2] + y * m[6] + z * m[10] + m[14]) / w;
    x = nx, y = ny, z = nz;
}

int OffscreenRenderer::RenderToBitmap(int width, int height, const std::string& path,
                                      const std::vector<CoordVal>& points,
                                      const Extents& extents)
{
    OsMesaContext context;
    if (!context.Create(width, height))
        return -3;
    GlApi gl;
    if (!gl.Load())
        return -3;

    Draw(gl, width, height, points, extents);
    // The pixels are read straight from the context's memory below, so drawing must be complete by
    // then.
    gl.glFinish();
    // Done before the stop test, so a stopped drawing frees its lists too, while the context is
    // still current.
    FreeFontLists(gl);
    if (stop_.Raised())
        return kStopped;

    BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    const uint32_t rowSize = BitmapRowSize(width);
    std::unique_ptr<uint8_t[]> dib(new (std::nothrow) uint8_t[std::size_t(rowSize) * height]);
    if (!dib)
        return -3;
    // Both the colour buffer and the BMP rows run bottom-up.
    const uint8_t* src = context.Pixels();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = dib.get() + std::size_t(y) * rowSize;
        // Clears any bytes past 3 * width, so that row padding holds zeros and not leftover
        // memory.
        std::memset(row, 0, rowSize);
        for (int x = 0; x < width; ++x, src += 4) {
            // The buffer holds R, G, B, A and the bitmap wants B, G, R, so the ends are swapped
            // and alpha is dropped.
            row[3 * x + 0] = src[2];
            row[3 * x + 1] = src[1];
            row[3 * x + 2] = src[0];
        }
    }
    return WriteBitmapFile(header, dib.get(), path.c_str());
}

void OffscreenRenderer::Draw(const GlApi& gl, int width, int height,
                             const std::vector<CoordVal>& points, const Extents& extents)
{
    gl.glClearColor(state_.background[0], state_.background[1], state_.background[2], 0.0f);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glFlush();
    SetProjection(gl, width, height);
    FitView(gl, width, height, extents);

    gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.glColor3d(state_.path[0], state_.path[1], state_.path[2]);
    gl.glLineWidth(1.0f);
    gl.glPushMatrix();
    // OpenGL applies the call nearest the vertices first: points are rotated, then shifted. The
    // translation is therefore in turned view coordinates, just as FitView computes it.
    gl.glTranslated(state_.translation[0], state_.translation[1], state_.translation[2]);
    ApplyRotations(gl);
    BuildFontLists(gl);
    DrawAxes(gl);
    // Alternating bits, each stretched to two pixels, give dashes of two pixels on and two off.
    // The pattern has no effect until DrawPath enables stippling for the rapid batch.
    gl.glLineStipple(2, 0xAAAA);
    gl.glColor3d(state_.path[0], state_.path[1], state_.path[2]);
    DrawPath(gl, width, height, points);
    gl.glPopMatrix();
    gl.glFlush();
}

void OffscreenRenderer::SetProjection(const GlApi& gl, int width, int height)
{
    // Only x is widened, which keeps units square on screen: a 400 x 200 picture of the default
    // volume shows x from -20 to 20 and y from -10 to 10.
    const double aspect = static_cast<double>(width) / height;
    const double* v = state_.volume;
    gl.glViewport(0, 0, width, height);
    gl.glMatrixMode(GL_PROJECTION);
    gl.glLoadIdentity();
    gl.glOrtho(v[0] * aspect, v[1] * aspect, v[2], v[3], v[4], v[5]);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glLoadIdentity();
}

void OffscreenRenderer::ApplyRotations(const GlApi& gl)
{
    // The calls multiply on the right, so a point turns about Z first, then Y, then X. Changing
    // their order changes the view whenever more than one angle is set.
    gl.glRotated(state_.angles[0], 1.0, 0.0, 0.0);
    gl.glRotated(state_.angles[1], 0.0, 1.0, 0.0);
    gl.glRotated(state_.angles[2], 0.0, 0.0, 1.0);
}

void OffscreenRenderer::FitView(const GlApi& gl, int width, int height, const Extents& extents)
{
    if (!extents.Valid())
        return;  // nothing entered the extents: keep the default volume
    // The push and pop let OpenGL compose the rotation for reading back, then leave the model-view
    // matrix as the identity that SetProjection loaded. ScreenToModel relies on that below to
    // answer in view coordinates.
    gl.glPushMatrix();
    ApplyRotations(gl);
    double m[16];
    gl.glGetDoublev(GL_MODELVIEW_MATRIX, m);
    gl.glPopMatrix();

    double lo[2] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
    double hi[2] = {std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
    // Each bit of the counter picks min or max for one axis: corner 5 is max X, min Y, max Z. All
    // eight are needed, since after a rotation any of them may be outermost.
    for (int corner = 0; corner < 8; ++corner) {
        double x = (corner & 1) ? extents.max[0] : extents.min[0];
        double y = (corner & 2) ? extents.max[1] : extents.min[1];
        double z = (corner & 4) ? extents.max[2] : extents.min[2];
        TransformPoint(x, y, z, m);
        lo[0] = std::min(lo[0], x), hi[0] = std::max(hi[0], x);
        lo[1] = std::min(lo[1], y), hi[1] = std::max(hi[1], y);
    }
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
    const double cx = lo[0] + dx / 2.0, cy = lo[1] + dy / 2.0;

    double p1[3], p2[3];
    // Pixel y counts from the top here, so p1 is near the upper left and p2 near the lower right.
    // That is why wy subtracts the other way round and comes out positive.
    ScreenToModel(gl, 1, 1, p1[0], p1[1], p1[2]);
    ScreenToModel(gl, width - 1, height - 1, p2[0], p2[1], p2[2]);
    const double wx = p2[0] - p1[0], wy = p1[1] - p2[1];
    // A drawing that is flat in one direction would divide by almost nothing, so that ratio is set
    // to 1.
    const double sx = std::fabs(dx) > 0.001 ? wx / dx : 1.0;
    const double sy = std::fabs(dy) > 0.001 ? wy / dy : 1.0;
    // The tighter direction decides. With about 20 x 20 units visible and a 100 x 40 drawing, sx
    // is 0.2 and sy 0.5, so s is 5; the margin makes it 5.5 and the volume runs from about -55 to
    // 55.
    double s = sy > sx ? 1.0 / sx : 1.0 / sy;
    if (!std::isfinite(s) || s <= 0.0 || !std::isfinite(cx) || !std::isfinite(cy))
        return;  // a drawing out of floating-point range: keep the default volume
    s *= 1.1;
    // Near and far, entries 4 and 5, keep their wide default range.
    for (int k = 0; k < 4; ++k)
        state_.volume[k] *= s;

    // The new volume must be in OpenGL before the picture's centre is looked up. The shift then
    // moves the centre of the turned drawing onto that point.
    SetProjection(gl, width, height);
    double q[3];
    ScreenToModel(gl, width / 2, height / 2, q[0], q[1], q[2]);
    state_.translation[0] = q[0] - cx;
    state_.translation[1] = q[1] - cy;
}

void OffscreenRenderer::ScreenToModel(const GlApi& gl, int x, int y, double& mx, double& my,
                                      double& mz)
{
    GLint vp[4];
    double mv[16], proj[16], pm[16], inv[16];
    gl.glGetIntegerv(GL_VIEWPORT, vp);
    gl.glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    gl.glGetDoublev(GL_PROJECTION_MATRIX, proj);
    Multiply(proj, mv, pm);
    mx = my = mz = 0.0;
    if (!Invert(pm, inv) || vp[2] == 0 || vp[3] == 0)
        return;
    // Flips y to OpenGL's bottom-up count: in a picture 200 high, row 1 becomes 198. The next
    // lines map the window to -1..1, the range that the inverted matrix expects.
    const double winY = vp[3] - y - 1;
    double px = 2.0 * (x - vp[0]) / vp[2] - 1.0;
    double py = 2.0 * (winY - vp[1]) / vp[3] - 1.0;
    double pz = -1.0;  // window depth 0
    TransformPoint(px, py, pz, inv);
    mx = px, my = py, mz = pz;
}

void OffscreenRenderer::DrawAxes(const GlApi& gl)
{
    const double* a = state_.angles;
    // Index of the axis that points along the line of sight, whose letter and cone are omitted; -1
    // keeps all three. The comparisons are exact, so a view turned by even a fraction of a degree
    // shows every letter.
    int leftOut = -1;
    if (a[0] == 0.0 && a[1] == 0.0 && a[2] == 0.0)
        leftOut = 2;
    else if (a[0] == -90.0 && a[1] == 0.0 && a[2] == 0.0)
        leftOut = 1;
    else if (a[0] == 0.0 && a[1] == -90.0 && a[2] == 0.0)
        leftOut = 0;
    else if (a[0] == 90.0 && a[1] == 90.0 && a[2] == 0.0)
        leftOut = 1;

    // Taken from the fitted volume, so the axes keep their share of the picture at any drawing
    // size: a volume from -55 to 55 gives 33.
    const double L = (state_.volume[1] - state_.volume[0]) * 0.3;
    state_.axisLength = L;
    static constexpr double kColor[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0.8}};

    gl.glLineWidth(2.0f);
    gl.glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        double end[3] = {0, 0, 0};
        end[axis] = L;
        gl.glColor3d(kColor[axis][0], kColor[axis][1], kColor[axis][2]);
        gl.glVertex3d(0, 0, 0);
        gl.glVertex3d(end[0], end[1], end[2]);
    }
    gl.glEnd();
    gl.glLineWidth(1.0f);

    static const char* kLetter[3] = {"X", "Y", "Z"};
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == leftOut)
            continue;
        double at[3] = {0, 0, 0};
        at[axis] = 1.05 * L;
        // The raster position captures the current colour when it is set, so the colour must come
        // before it.
        gl.glColor3d(kColor[axis][0], kColor[axis][1], kColor[axis][2]);
        gl.glRasterPos3d(at[0], at[1], at[2]);
        GLPrint(gl, kLetter[axis]);
    }

    // Cones at the axis ends: base radius 0.02 L, height 0.1 L, 20 slices and
    // 2 stacks, along +Z of the turned frame.
    const double base = 0.02 * L, height = 0.1 * L;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == leftOut)
            continue;
        gl.glColor3d(kColor[axis][0], kColor[axis][1], kColor[axis][2]);
        gl.glPushMatrix();
        // The cone is modelled along +Z: 90 degrees about Y turns that to +X, and -90 degrees
        // about X turns it to +Y. Starting at 0.9 L with height 0.1 L, the tip meets the end of
        // the axis line.
        if (axis == 0) {
            gl.glTranslatef(static_cast<float>(0.9 * L), 0.0f, 0.0f);
            gl.glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
        } else if (axis == 1) {
            gl.glTranslatef(0.0f, static_cast<float>(0.9 * L), 0.0f);
            gl.glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
        } else {
            gl.glTranslatef(0.0f, 0.0f, static_cast<float>(0.9 * L));
        }
        for (int stack = 0; stack < 2; ++stack) {
            const double z0 = height * stack / 2.0, z1 = height * (stack + 1) / 2.0;
            // The radius falls from base to half of it in the first stack and to 0 in the second.
            const double r0 = base * (2 - stack) / 2.0, r1 = base * (1 - stack) / 2.0;
            gl.glBegin(GL_QUAD_STRIP);
            // Slice 20 repeats the angle of slice 0 to close the strip.
            for (int slice = 0; slice <= 20; ++slice) {
                const double t = 2.0 * M_PI * slice / 20.0;
                gl.glVertex3d(r0 * std::sin(t), r0 * std::cos(t), z0);
                gl.glVertex3d(r1 * std::sin(t), r1 * std::cos(t), z1);
            }
            gl.glEnd();
        }
        gl.glPopMatrix();
    }
}

// Segments into pen-up points are skipped; feed segments are solid in the
// path colour, rapid segments dashed in the rapid colour. Later segments cover
// earlier ones. Switching the dashes on and off per segment costs a pipeline
// flush each time, so the path goes in two batches (feed, then rapid) and the
// depth buffer keeps the order instead: each segment gets a depth that grows
// with its index and the depth test lets only a later segment overwrite. The
// points are turned into eye space here, so x and y land exactly where the
// model-view matrix would put them and z is free to carry the order.
void OffscreenRenderer::DrawPath(const GlApi& gl, int width, int height,
                                 const std::vector<CoordVal>& points)
{
    if (points.size() < 2)
        return;
    // Must be read before the identity is loaded below, since the points are transformed with it
    // by hand.
    double mv[16];
    gl.glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    const double aspect = static_cast<double>(width) / height;
    const double* v = state_.volume;
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    // Same x and y limits as SetProjection, but a z range of -1 to 1, so that the ordering depth
    // uses the whole depth buffer.
    gl.glOrtho(v[0] * aspect, v[1] * aspect, v[2], v[3], -1.0, 1.0);
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glPushMatrix();
    gl.glLoadIdentity();
    // The depth test is reversed: the buffer starts at 0 and larger values win, so a later segment
    // covers an earlier one whichever batch draws it.
    gl.glClearDepth(0.0);
    gl.glClear(GL_DEPTH_BUFFER_BIT);
    gl.glEnable(GL_DEPTH_TEST);
    gl.glDepthFunc(GL_GEQUAL);

    // With 5 points the last segment has i = 3, depth 4/5 = 0.8 and eye z -0.6; depths stay above
    // 0 and below 1.
    const double n = static_cast<double>(points.size());
    for (const bool rapidBatch : {false, true}) {
        const double* c = rapidBatch ? state_.rapid : state_.path;
        gl.glColor3d(c[0], c[1], c[2]);
        if (rapidBatch)
            gl.glEnable(GL_LINE_STIPPLE);
        gl.glBegin(GL_LINES);
        // A raised stop flag ends the loop, but glEnd and the matrix pops after it still run, so
        // the OpenGL state stays balanced.
        for (std::size_t i = 0; i + 1 < points.size() && !stop_.Raised(); ++i) {
            const CoordVal& to = points[i + 1];
            // The end point's flags decide the kind of the segment; those of its start point play
            // no part.
            if ((to.flags & PointFlag::PenUp) || bool(to.flags & PointFlag::Rapid) != rapidBatch)
                continue;
            // Window depth (i + 1) / n: eye z = 1 - 2 * depth under this projection.
            const double z = 1.0 - 2.0 * (static_cast<double>(i) + 1.0) / n;
            for (const CoordVal* p : {&points[i], &to}) {
                double x = p->X, y = p->Y, w = p->Z;
                // The transformed depth in w is discarded in favour of the ordering z.
                TransformPoint(x, y, w, mv);
                gl.glVertex3d(x, y, z);
            }
        }
        gl.glEnd();
        if (rapidBatch)
            gl.glDisable(GL_LINE_STIPPLE);
    }

    gl.glDisable(GL_DEPTH_TEST);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_PROJECTION);
    gl.glPopMatrix();
    gl.glMatrixMode(GL_MODELVIEW);
    gl.glColor3d(state_.path[0], state_.path[1], state_.path[2]);
}

void OffscreenRenderer::BuildFontLists(const GlApi& gl)
{
    // One list for each code from 32 to 127. A base of 0 means none could be reserved, and GLPrint
    // then draws nothing.
    state_.fontBase = gl.glGenLists(96);
    if (state_.fontBase == 0)
        return;
    // Each glyph row is a single byte; under the default alignment of 4 OpenGL would step four
    // bytes per row and read past the array.
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int c = 32; c < 128; ++c) {
        // glBitmap takes rows from the bottom; the glyph is made bold by
        // widening each row one column to the right.
        GLubyte rows[8] = {};
        // A character without a glyph keeps zero rows, so its list draws blank but still advances
        // 7 pixels.
        if (const uint8_t* g = GlyphRows(static_cast<char>(c)))
            for (int r = 0; r < 8; ++r)
                rows[7 - r] = static_cast<GLubyte>(g[r] | (g[r] >> 1));
        gl.glNewList(state_.fontBase + (c - 32), GL_COMPILE);
        gl.glBitmap(8, 8, 0.0f, 0.0f, 7.0f, 0.0f, rows);
        gl.glEndList();
    }
}

void OffscreenRenderer::FreeFontLists(const GlApi& gl)
{
    if (state_.fontBase != 0)
        gl.glDeleteLists(state_.fontBase, 96);
    // Zero marks the lists as gone, so a second call deletes nothing.
    state_.fontBase = 0;
}

void OffscreenRenderer::GLPrint(const GlApi& gl, const char* text)
{
    if (!text || state_.fontBase == 0)
        return;
    const std::size_t n = std::strlen(text);
    // Saves the list base that the next line changes.
    gl.glPushAttrib(GL_LIST_BIT);
    // Character codes serve directly as list offsets: 'X' is 88, which lands on fontBase + 56, the
    // list built for it.
    gl.glListBase(state_.fontBase - 32);
    gl.glCallLists(static_cast<GLsizei>(n < 256 ? n : 255), GL_UNSIGNED_BYTE, text);
    gl.glPopAttrib();
}

}  // namespace rastrel
