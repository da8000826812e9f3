/*
 * Hands a path or address to the installed opener, or to Qt's desktop services when none is set.
 */
#include "platform/qt/DesktopOpen.h"

#include <QDesktopServices>
#include <QFile>
#include <QUrl>

namespace platform {

namespace {
DesktopOpener& Opener()
{
    static DesktopOpener opener;
    return opener;
}
} // namespace

bool openWithDesktop(const std::string& pathOrUrl)
{
    if (Opener())
        return Opener()(pathOrUrl);
    const QString s = QFile::decodeName(QByteArray::fromStdString(pathOrUrl));
    // fromLocalFile keeps characters such as '#' as part of the file name, where QUrl(s) would
    // start a fragment.
    const QUrl url = s.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(s) : QUrl(s);
    return QDesktopServices::openUrl(url);
}

DesktopOpener setDesktopOpener(DesktopOpener opener) { return std::exchange(Opener(), std::move(opener)); }

} // namespace platform
