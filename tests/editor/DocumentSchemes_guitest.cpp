/*
 * Checks which token, and in places which colour, the syntax schemes give to sample programs. The
 * fixture installs the schemes in a document, builds a colour scheme from the default settings and
 * attaches a view. Each colouring test then calls Show to choose a scheme and load a text, and
 * Token to colour it and read the token at a line and column, both counted from 0. Settings that
 * affect the tool change pattern have to be made before Show, as that is where the pattern is
 * rewritten.
 */
#include "editor/DocumentSchemes.h"

#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "settings/SchemeBuilder.h"
#include "syntaxedit/EditView.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

const char* kGcodeSample = "O00120\r\n(PN P11050-A)\r\nN1 G0 G90 G40 G80 G17\r\nN2 T1 M6 (0.25 DIA EM)\r\n"
                           "N3 M3 S5000\r\nN4 G54 X12.13 Y0.\r\n";
const char* kAptSample = "PARTNO 00120\r\nLOADTL/ 1 , OSETNO, 1\r\nSPINDL/ 5000 $$  CLW\r\nREMARK CONTOUR\r\n"
                         "GOTO/  12.1300, 0.0000, 0.1000";
const char* kConvSample = "  BEGIN PGM 00120 INCH\r\n10 ; PROFILE\r\n20 TOOL CALL 1 Z S5000 ; 0.25 DIA\r\n"
                          "60 L X+12.13 Y+0 F MAX";

class DocumentSchemesTest : public ::testing::Test {
protected:
    DocumentSchemesTest()
        : path_((fs::temp_directory_path() / ("tessik_schemes_" + std::to_string(::getpid()))).string()),
          registry_(path_), settings_(&registry_), scope_(prompter_)
    {
        // The defaults must be in place before the loop below reads the 31 colours, numbered 0 to
        // 30, from the settings.
        settings_.SetDefaults();
        InstallDocumentSchemes(doc_);
        ColourEntries entries;
        for (int n = 0; n < 31; ++n)
            entries[n] = settings_.GetSyntaxColour(n);
        ApplyColorScheme(doc_, BuildColorSchemeXml(entries));
        view_.SetDocument(&doc_);
    }
    ~DocumentSchemesTest() override { fs::remove(path_); }

    // Token at (line, column) after colouring everything.
    QString Token(int line, int column)
    {
        // Colouring is done on each lookup, so the token belongs to the current text and scheme
        // even though the view is not on screen.
        view_.ColouriseAll();
        return view_.TokenAt(doc_.Position(line, column));
    }
    void Show(int type, const char* text)
    {
        // Just type 0 has its pattern rewritten from the settings; the other types use their
        // schemes as installed.
        if (type == 0)
            UpdateFanucSyntaxRegex(doc_, settings_, nullptr);
        doc_.SetActiveSyntaxScheme(QString::fromStdString(SyntaxSchemeForType(type)));
        doc_.SetText(text);
    }

    std::string path_;
    platform::Registry registry_;
    RegData settings_;
    platform::ScriptedPrompter prompter_;
    platform::ScopedPrompter scope_;
    EditDocument doc_;
    // Declared after the document, so it is destroyed first and does not outlive the document it
    // shows.
    EditView view_;
};

TEST_F(DocumentSchemesTest, GcodeSampleColours)
{
    Show(0, kGcodeSample);
    EXPECT_EQ(Token(3, 0), "seqno");      // N2
    EXPECT_EQ(Token(3, 3), "toolchange"); // T1
    EXPECT_EQ(Token(3, 4), "toolchange");
    EXPECT_EQ(Token(3, 6), "mword");      // M6
    // The comment "(0.25 DIA EM)" has 13 characters and starts at column 9, so it ends at column
    // 21. Blanks and digits inside it must not break the colouring.
    for (int c = 9; c < 22; ++c)
        EXPECT_EQ(Token(3, c), "comment") << c; // (0.25 DIA EM)
    EXPECT_EQ(Token(1, 0), "comment");
    EXPECT_EQ(Token(0, 0), "oword");
    EXPECT_EQ(Token(5, 4), "gword");
    // The colours of the installed entries.
    EXPECT_EQ(view_.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, view_.StyleAt(doc_.Position(1, 0))), 0xFF0000);
    // Scintilla holds colours with red in the lowest byte. 0x00FFFF is therefore yellow, and the
    // 0xFF0000 expected above is blue.
    EXPECT_EQ(view_.SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, view_.StyleAt(doc_.Position(3, 3))), 0x00FFFF);
    EXPECT_TRUE(prompter_.shown().empty());
}

TEST_F(DocumentSchemesTest, ToolChangeWordFromTheSettings)
{
    settings_.SetChangeLetter(0, 'M');
    settings_.SetChangeNumber(0, 6);
    // M06 must match as well as M6, so leading zeros are allowed. M60 begins with the same
    // characters but is another number and stays an ordinary M word.
    Show(0, "M6 M06 M60");
    EXPECT_EQ(Token(0, 0), "toolchange");
    EXPECT_EQ(Token(0, 3), "toolchange");
    EXPECT_EQ(Token(0, 5), "toolchange");
    EXPECT_EQ(Token(0, 7), "mword");
    // Rewriting again changes nothing.
    const QString once = doc_.SyntaxSchemeText("FanucSyntax");
    // The rewrite works on a scheme that already holds the tool change pattern, so a second run
    // with the same settings has to leave the text identical.
    UpdateFanucSyntaxRegex(doc_, settings_, nullptr);
    EXPECT_EQ(doc_.SyntaxSchemeText("FanucSyntax"), once);
}

// Only a tool word (the letter and a number) is coloured as a tool change,
// not every T of the text.
TEST_F(DocumentSchemesTest, ToolChangeColourNeedsANumberAfterTheLetter)
{
    Show(0, "T1 t12 T.5 T-2 PLATE TOOL true #1=T");
    // These columns cover T1, t12, T.5 and T-2 completely: either case of the letter, a leading
    // decimal point and a sign are accepted.
    for (int c : {0, 1, 3, 4, 5, 7, 8, 9, 11, 12, 13})
        EXPECT_EQ(Token(0, c), "toolchange") << c;
    // The columns hold the T of PLATE, TOOL, true and the T ending "#1=T", none of which has a
    // number after it.
    for (int c : {18, 21, 26, 34})
        EXPECT_NE(Token(0, c), "toolchange") << c;
}

TEST_F(DocumentSchemesTest, AptAndConversationalSamples)
{
    Show(2, kAptSample);
    EXPECT_EQ(Token(0, 0), "pgmname");
    EXPECT_EQ(Token(1, 0), "toolchange");
    // Column 15 is the blank right after "$$", so the comment colour has to reach past the marker
    // itself.
    EXPECT_EQ(Token(2, 15), "comment"); // $$  CLW
    EXPECT_EQ(Token(3, 0), "comment");  // REMARK
    EXPECT_EQ(Token(4, 0), "default");
    // Program names keep the default colours.
    EXPECT_EQ(view_.StyleAt(doc_.Position(0, 0)) != 0, true);
    // The program name has a style of its own, as checked above, but its foreground equals that of
    // style 0.
    EXPECT_EQ(view_.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, view_.StyleAt(0)),
              view_.SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0));
    Show(3, kConvSample);
    EXPECT_EQ(Token(0, 2), "pgmname");
    EXPECT_EQ(Token(1, 0), "seqno");
    EXPECT_EQ(Token(1, 3), "comment");
    EXPECT_EQ(Token(2, 3), "toolchange");
    EXPECT_EQ(Token(3, 5), "xword");
    EXPECT_EQ(Token(3, 18), "fword"); // F MAX
    // The same text under type 1 gets no tool change colour, which shows that the token comes from
    // the scheme and not from the text alone.
    Show(1, kConvSample);
    EXPECT_EQ(Token(2, 3), "default");
}

TEST_F(DocumentSchemesTest, UnreadableColourSchemeIsReportedAndStillActive)
{
    // The XML breaks off inside a tag, so it can't be parsed. One message is expected, and the
    // scheme name must still be the active one afterwards.
    ApplyColorScheme(doc_, "<Attributes><Token");
    ASSERT_EQ(prompter_.shown().size(), 1u);
    // rfind with start position 0 can match just at the beginning, so this tests that the message
    // starts with "Error: ".
    EXPECT_EQ(prompter_.last().text.rfind("Error: ", 0), 0u);
    EXPECT_EQ(doc_.ActiveColorScheme(), "DefaultColor");
}

} // namespace
