// The C interface of rastrel.so, the NC preview renderer. Load it from the
// program's own folder with RTLD_NOW | RTLD_LOCAL (RTLD_DEEPBIND is welcome
// but not needed: the library resolves its OpenGL entry points through
// OSMesa itself).
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Renders the NC program file ncPath into a 24-bit BMP file of width x height
// pixels (50..2000 x 30..2000). bmpPath null: the temp folder and the program's
// file name with ".bmp". colors: background, tool path, rapid moves as
// 0x00BBGGRR, null for white, blue, red. viewAngles: degrees about X, Y, Z,
// null for (0, 0, 0). fileKind: 0 ISO G-code, 2 APT/CL, 3 conversational.
// Result: 0 written, -1 no memory, -2 NC file not readable, -3 BMP not
// rendered or written, -4 the program's label calls or repeats ran past the
// reader's work limit (nothing written), -5 size out of range. Safe to call any number of times
// in one load; not re-entrant across threads sharing one OSMesa context.
int CNCToBMP(const char* ncPath, const char* bmpPath, int width, int height,
             const uint32_t* colors, const double* viewAngles, int fileKind);

typedef int (*CNCToBMPFunc)(const char*, const char*, int, int, const uint32_t*,
                            const double*, int);

// CNCToBMP that another thread can end early: it reads *stop (atomically, with
// relaxed order) as it goes, and once *stop is not 0 it ends with -6, writing
// nothing. stop may be null (never ends early).
int CNCToBMPStoppable(const char* ncPath, const char* bmpPath, int width, int height,
                      const uint32_t* colors, const double* viewAngles, int fileKind,
                      const int32_t* stop);

typedef int (*CNCToBMPStoppableFunc)(const char*, const char*, int, int, const uint32_t*,
                                     const double*, int, const int32_t*);

#ifdef __cplusplus
}
#endif
