#pragma once
// The pictures of the backplotter's toolbar buttons: Qt's standard media
// icons for the replay steps, small drawings of our own for the view
// commands. An empty icon for a button that keeps its text.
#include <QIcon>
#include <QString>

class QStyle;

namespace backplot {

QIcon ToolbarIcon(const QString& buttonName, const QStyle& style);

}  // namespace backplot
