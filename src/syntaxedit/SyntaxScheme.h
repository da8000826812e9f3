#pragma once
// A parsed syntax scheme text: an XML "SchemeList" whose root scheme lists, by
// its attributes inherit0, inherit1, ..., the sub-schemes that make up the
// highlighting. Each sub-scheme is an ordered list of regular expressions, each
// naming the token that its matches get. Sub-scheme order is precedence order.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

struct SyntaxRule {
    QString token;              // token name as written (compared without case)
    QRegularExpression pattern; // Perl-style, as the scheme text gives it
};

struct SyntaxSubScheme {
    QString name;
    std::vector<SyntaxRule> rules;
};

class SyntaxScheme {
public:
    // Parses `xml`. Gives false with a message in `error` when the text is not a
    // scheme list; an expression that does not compile is kept (it matches
    // nothing) and named in `error` while the result stays true.
    static bool Parse(const QString& xml, SyntaxScheme& out, QString* error = nullptr);

    const std::vector<SyntaxSubScheme>& SubSchemes() const { return subSchemes_; }
    const QString& DefaultToken() const { return defaultToken_; }

private:
    std::vector<SyntaxSubScheme> subSchemes_;
    QString defaultToken_ = QStringLiteral("default");
};
