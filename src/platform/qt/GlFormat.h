#pragma once
// The default OpenGL surface format of the program and its tests: a 2.1
// compatibility context with a depth buffer (the backplotter draws with GL
// 1.1 calls). Call before the QApplication is created.
void SetCompatibilityGlFormat();
