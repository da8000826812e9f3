/*
 * Fills the GL function table by name; a missing entry stays null and the rest are still looked
 * up.
 */
#include "rastrel/GlApi.h"

namespace rastrel {

bool GlApi::Load()
{
    bool ok = true;
#define RASTREL_GL_LOAD(name)                                                     \
    name = reinterpret_cast<decltype(name)>(OSMesaGetProcAddress(#name));         \
    ok = ok && name != nullptr;
    RASTREL_GL_FUNCTIONS(RASTREL_GL_LOAD)
#undef RASTREL_GL_LOAD
    return ok;
}

}  // namespace rastrel
