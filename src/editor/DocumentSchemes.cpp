/*
 * Puts syntax and colour schemes, held as XML text, into an editor document under fixed names.
 * Installation stores the syntax schemes and the initial colours; the later calls replace the
 * colours or rewrite the Fanuc expressions under those same names, so nothing else has to be
 * re-pointed. In those later calls a text that cannot be read is shown to the user as a message,
 * and the caller gets no result.
 */
#include "editor/DocumentSchemes.h"

#include "platform/Prompter.h"
#include "settings/RegData.h"
#include "settings/SchemeBuilder.h"
#include "syntaxedit/EditDocument.h"

namespace {

QString Q(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

void ReportSchemeError(const QString& message)
{
    platform::prompter().message(
        {"", "Error: " + message.toStdString(), platform::Icon::Error, platform::Buttons::Ok, 0});
}

} // namespace

void InstallDocumentSchemes(EditDocument& document)
{
    document.SetSyntaxScheme("FanucSyntax", Q(FanucSyntaxXml()));
    document.SetSyntaxScheme("HeidenhainSyntax", Q(HeidenhainSyntaxXml()));
    document.SetSyntaxScheme("APTSyntax", Q(AptSyntaxXml()));
    document.SetColorScheme("DefaultColor", Q(InitialColorSchemeXml()));
    document.SetActiveColorScheme("DefaultColor");
}

void ApplyColorScheme(EditDocument& document, const std::string& text)
{
    QString error;
    if (!document.SetColorScheme("DefaultColor", Q(text), &error))
        ReportSchemeError(error);
    document.SetActiveColorScheme("DefaultColor");
}

void UpdateFanucSyntaxRegex(EditDocument& document, const RegData& settings, const SettingsWindow* window)
{
    const std::string tool = ToolChangePattern(settings.GetChangeLetter(0, window), settings.GetChangeNumber(0, window));
    const std::string comment = CommentPattern(settings.GetComments(window));
    // The rewrite starts from the document's present scheme text, and the built-in text serves
    // only when the document has none.
    const QString current = document.SyntaxSchemeText("FanucSyntax");
    const std::string base = current.isEmpty() ? FanucSyntaxXml() : current.toStdString();
    QString error;
    // An error text left beside a successful return is reported too.
    if (!document.SetSyntaxScheme("FanucSyntax", Q(RewriteFanucSyntax(base, tool, comment)), &error) ||
        !error.isEmpty())
        ReportSchemeError(error);
}

std::string SyntaxSchemeForType(int docType)
{
    switch (docType) {
    case 0: return "FanucSyntax";
    case 2: return "APTSyntax";
    case 3: return "HeidenhainSyntax";
    default: return {};
    }
}
