/*
 * Reads a colour scheme from XML into a map of token looks, then answers lookups from that map.
 * Names are lower-cased both when stored and when looked up, which is what makes them
 * case-insensitive.
 */
#include "syntaxedit/ColorScheme.h"

#include "syntaxedit/SchemeColor.h"

#include <QXmlStreamReader>

bool ColorScheme::Parse(const QString& xml, ColorScheme& out, QString* error)
{
    // Emptied first, so nothing of an earlier scheme stays. Token elements count at any depth, and
    // those without a name are skipped.
    out = ColorScheme();
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name().compare(QLatin1String("Token"), Qt::CaseInsensitive) != 0)
            continue;
        const auto attrs = reader.attributes();
        const QString name = attrs.value(QStringLiteral("name")).toString().toLower();
        if (name.isEmpty())
            continue;
        TokenLook look;
        for (const auto& a : attrs) {
            const QString key = a.name().toString();
            const std::string value = a.value().toString().toStdString();
            if (key.compare(QLatin1String("textColor"), Qt::CaseInsensitive) == 0)
                look.textColor = SchemeColor::Parse(value);
            else if (key.compare(QLatin1String("backgroundColor"), Qt::CaseInsensitive) == 0)
                look.backgroundColor = SchemeColor::Parse(value);
            else if (key.compare(QLatin1String("fontStyle"), Qt::CaseInsensitive) == 0) {
                const QString style = a.value().toString().toLower();
                // Substring tests, so "Bold, Italic" sets both flags.
                look.bold = style.contains(QLatin1String("bold"));
                look.italic = style.contains(QLatin1String("italic"));
            }
        }
        // A repeated name replaces the whole earlier look; attributes are not merged.
        out.looks_[name] = look;
    }
    if (reader.hasError()) {
        if (error)
            *error = reader.errorString();
        // Drops the tokens read before the error, so a failed parse leaves no half scheme.
        out = ColorScheme();
        return false;
    }
    if (error)
        error->clear();
    return true;
}

TokenLook ColorScheme::Look(const QString& token) const
{
    auto it = looks_.find(token.toLower());
    return it == looks_.end() ? TokenLook{} : it->second;
}
