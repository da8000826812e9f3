#pragma once
// A parsed colour scheme text: an XML "Attributes" element with one "Token"
// element per token name, giving a text colour, a background colour (Windows
// colour values or colour names) and a font style ("bold", "italic" or both).
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

struct TokenLook {
    std::optional<uint32_t> textColor;       // Windows colour value; none = the view's
    std::optional<uint32_t> backgroundColor; // none = the view's
    bool bold = false;
    bool italic = false;
};

class ColorScheme {
public:
    // Parses `xml`; false with a message in `error` when it is not well formed.
    static bool Parse(const QString& xml, ColorScheme& out, QString* error = nullptr);

    // The look of a token, by name without regard to case; the default look when
    // the scheme does not list it.
    TokenLook Look(const QString& token) const;
    bool Has(const QString& token) const { return looks_.count(token.toLower()) != 0; }

private:
    std::map<QString, TokenLook> looks_; // key: lower-case token name
};
