/*
 * Turns the XML text of a syntax scheme into ordered lists of expressions in one forward pass.
 * While reading, sub-schemes gather in a map under their lower-case names, and each expression
 * joins the scheme whose start element was read last. Only after the whole text has been read are
 * sub-schemes copied into the result, so the root may name schemes that come later.
 */
#include "syntaxedit/SyntaxScheme.h"

#include <QXmlStreamReader>
#include <map>

bool SyntaxScheme::Parse(const QString& xml, SyntaxScheme& out, QString* error)
{
    out = SyntaxScheme();
    QXmlStreamReader reader(xml);
    QString rootName = QStringLiteral("Main");
    std::map<QString, SyntaxSubScheme> byName; // key: lower-case scheme name
    std::vector<QString> documentOrder;
    QStringList inherits;
    QStringList badPatterns;
    bool sawList = false;

    QString currentScheme;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const QString element = reader.name().toString();
        const auto attrs = reader.attributes();
        if (element.compare(QLatin1String("SchemeList"), Qt::CaseInsensitive) == 0) {
            sawList = true;
            if (attrs.hasAttribute(QStringLiteral("root")))
                rootName = attrs.value(QStringLiteral("root")).toString();
        } else if (element.compare(QLatin1String("Scheme"), Qt::CaseInsensitive) == 0) {
            currentScheme = attrs.value(QStringLiteral("name")).toString();
            if (currentScheme.compare(rootName, Qt::CaseInsensitive) == 0) {
                // Numbering must run without a gap from 0: with inherit0, inherit1 and inherit3,
                // the loop stops at 2 and inherit3 is ignored.
                for (int i = 0;; ++i) {
                    const QString key = QStringLiteral("inherit%1").arg(i);
                    if (!attrs.hasAttribute(key))
                        break;
                    inherits << attrs.value(key).toString();
                }
                if (attrs.hasAttribute(QStringLiteral("defaultToken")))
                    out.defaultToken_ = attrs.value(QStringLiteral("defaultToken")).toString();
            } else if (!byName.count(currentScheme.toLower())) {
                // A later scheme whose name differs only in case adds its expressions to this
                // entry, which keeps the first spelling and place.
                byName[currentScheme.toLower()].name = currentScheme;
                documentOrder.push_back(currentScheme.toLower());
            }
        } else if (element.compare(QLatin1String("Regex"), Qt::CaseInsensitive) == 0) {
            QString token = attrs.value(QStringLiteral("token0")).toString();
            // Moves the reader on to the end tag, also for expressions skipped below. A child
            // element inside raises a reader error, which fails the whole parse.
            const QString text = reader.readElementText();
            if (currentScheme.isEmpty() || currentScheme.compare(rootName, Qt::CaseInsensitive) == 0)
                continue;
            if (token.isEmpty())
                token = currentScheme;
            SyntaxRule rule{token, QRegularExpression(text)};
            if (!rule.pattern.isValid())
                badPatterns << text;
            else
                rule.pattern.optimize();
            byName[currentScheme.toLower()].rules.push_back(std::move(rule));
        }
    }
    if (reader.hasError() || !sawList) {
        if (error)
            *error = reader.hasError() ? reader.errorString() : QStringLiteral("not a scheme list");
        // Drops a default token that may already have been taken from the root.
        out = SyntaxScheme();
        return false;
    }
    // The root's inherit list gives the order; without one, document order.
    if (inherits.isEmpty()) {
        for (const auto& key : documentOrder)
            out.subSchemes_.push_back(byName[key]);
    } else {
        // Names without a scheme are passed over, and schemes the root does not name are left out.
        for (const QString& name : inherits) {
            auto it = byName.find(name.toLower());
            if (it != byName.end())
                out.subSchemes_.push_back(it->second);
        }
    }
    if (error)
        *error = badPatterns.isEmpty() ? QString()
                                       : QStringLiteral("invalid expression: ") + badPatterns.join(QStringLiteral(", "));
    return true;
}
