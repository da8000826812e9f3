#pragma once
// The program's own icon (frame, document windows, tool windows and the
// desktop's window list), drawn at the usual sizes.
#include <QIcon>

QIcon ProgramIcon();
