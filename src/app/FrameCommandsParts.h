#pragma once
// Helpers the frame's command files share (FrameCommands*.cpp only).
#include <QString>

class QObject;

namespace framecommands {

bool ClipboardHasText();
// Sets a hint (status tip and tool tip) on a menu item, submenu or widget.
void SetHint(QObject* control, const QString& hint);
// A text of the UI text table.
QString LangQ(int n);

} // namespace framecommands
