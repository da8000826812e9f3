// The machine dialogs' rules without a window: list positions, trigger texts
// and close-up, machine names, the Port Explorer's display and stored settings.
#include "dnc/MachineSettings.h"

#include "platform/Registry.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dnc;

// Checks the rules behind the machine dialogs by calling them directly, with no widget. Values go
// to list positions and back, codes become texts, and a flat stage of trigger places is edited,
// stored in a machine entry and read again. Names are compared and cleaned as Windows-1252 bytes.
// The last test writes the Port Explorer's settings to a registry in a temporary directory, so it
// depends on no stored state.
TEST(MachineSettings, ListPositionsAndTheValuesTheyKeep)
{
    // A position is the value less the list's first value, 3 - 1 = 2. The third argument is the
    // length of the list, and a result outside it gives -1, no selection.
    EXPECT_EQ(ListPosition(3, 1, 1024), 2);     // port 3 -> COM3
    EXPECT_EQ(ListPosition(8, 7, 2), 1);        // 8 data bits
    EXPECT_EQ(ListPosition(7, 0, 3), -1);       // hand-edited parity 7
    EXPECT_EQ(ListPosition(-1, 0, 3), -1);
    EXPECT_EQ(ValueOfPosition(-1, 0, 7), 7);    // no selection keeps the stored value
    EXPECT_EQ(ValueOfPosition(1, 7, 0), 8);
    EXPECT_EQ(TextPosition(SettingsSpeeds(), 100), -1);
    EXPECT_EQ(TextPosition(SettingsSpeeds(), 115200), 11);
    EXPECT_EQ(SpeedOfText(""), 4800);
    EXPECT_EQ(SpeedOfText("19200"), 19200);
    EXPECT_EQ(DelayFieldValue(""), 0);
    EXPECT_EQ(DelayFieldValue("250"), 250);
    EXPECT_EQ(DelayFieldValue("65535"), 65535);
    // The field takes digits alone, up to 65535. Refused text gives nullopt, which a caller can
    // tell from the 0 of an empty field.
    for (const char* refused : {"65536", "99999999999999", "-5", "-5abc", "5abc", "+5", " 5", "5.0", "abc"})
        EXPECT_EQ(DelayFieldValue(refused), std::nullopt) << refused;
}

TEST(MachineSettings, TriggerTextsInTheFourFormats)
{
    // Format 0 adds 64 to find the letter: 13 + 64 = 77, M. It ends at 26, so 27 has no text
    // there. Format 1 pads names to three characters, 2 is hex and 3 decimal.
    struct Case {
        int code, format;
        const char* text;
    } cases[] = {
        {13, 0, "Ctrl-M"}, {13, 1, "CR "}, {13, 2, "0D"}, {13, 3, "13"}, {1, 0, "Ctrl-A"}, {26, 0, "Ctrl-Z"},
        {27, 0, ""},       {31, 1, "US "}, {32, 1, ""},   {255, 2, "FF"}, {0, 3, ""},       {65, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatTriggerChar(c.code, c.format), c.text) << c.code << " in " << c.format;
    // Without a text of the format the field shows the character itself.
    EXPECT_EQ(TriggerFieldText(27, 0), "\x1b");
    EXPECT_EQ(TriggerFieldText(65, 1), "A");
    // Code 0 marks an empty place, so the field stays empty and shows no NUL.
    EXPECT_EQ(TriggerFieldText(0, 2), "");
}

TEST(MachineSettings, InsertCharacterRows)
{
    EXPECT_EQ(InsertCharRow(1), "01 001 SOH Ctrl-A");
    EXPECT_EQ(InsertCharRow(9), "09 009 HT  Ctrl-I");
    // 27 has a name but no Ctrl text, so the character itself follows the name.
    EXPECT_EQ(InsertCharRow(27), "1B 027 ESC\x1b");
    EXPECT_EQ(InsertCharRow(65), "41 065 A");
    EXPECT_EQ(InsertCharRow(127), "7F 127 ");
    EXPECT_EQ(InsertCharRow(200), "C8 200 \xc8");
}

TEST(MachineSettings, ClearingClosesUpTheTriggerAndInsertingNothingEmptiesOnePlace)
{
    // Four places belong to each trigger, so trigger n starts at place 4n and trigger 1 has places
    // 4 to 7.
    TriggerStage stage{};
    const unsigned char abcd[] = {'A', 'B', 'C', 'D'};
    std::copy(abcd, abcd + 4, stage.begin() + 4); // trigger 1
    ClearTriggerPlace(stage, 5);
    // C and D each moved down one place and a 0 filled the end. The explicit length 4 keeps that
    // NUL in the expected string.
    EXPECT_EQ(std::string(stage.begin() + 4, stage.begin() + 8), std::string("ACD\0", 4));
    ClearTriggerPlace(stage, 7); // the empty end place: nothing changes
    EXPECT_EQ(std::string(stage.begin() + 4, stage.begin() + 8), std::string("ACD\0", 4));
    InsertTriggerCode(stage, 4, 0); // no character chosen: that place alone is emptied
    EXPECT_EQ(std::string(stage.begin() + 4, stage.begin() + 8), std::string("\0CD\0", 4));
    InsertTriggerCode(stage, 7, 13);
    EXPECT_EQ(std::string(stage.begin() + 4, stage.begin() + 8), std::string("\0CD\r", 4));
    // The first places of triggers 0 and 2 must stay empty: the shifting may not cross a trigger's
    // bounds.
    EXPECT_EQ(stage[0], 0);
    EXPECT_EQ(stage[8], 0);

    // The empty place hides none of the characters after it; stored, the
    // trigger is closed up.
    MEntry e;
    StoreStage(stage, e);
    EXPECT_EQ(e.Trigger(1), "CD\r");
    TriggerStage packed{};
    packed[4] = 'C', packed[5] = 'D', packed[6] = '\r';
    EXPECT_EQ(StageOf(e), packed);
    // An entry with an empty place inside a trigger (a dnc.ini written by
    // hand) uses every character.
    e.trig[2] = {'A', 0, 'B', 0};
    EXPECT_EQ(e.Trigger(2), "AB");
}

TEST(MachineSettings, MachineNames)
{
    std::vector<MEntry> list(2);
    list[0].name = "Mill 1";
    list[1].name = "Dr\xe9h"; // é
    EXPECT_TRUE(IsDuplicateName(list, "mill 1"));
    EXPECT_FALSE(IsDuplicateName(list, "Mill 1 "));
    EXPECT_TRUE(IsDuplicateName(list, "DR\xc9H"));
    // In Windows-1252 the capitals of 0xFF and 0x9A are 0x9F and 0x8A, so no fixed distance works.
    // 0xF7 is the division sign and has no capital.
    EXPECT_EQ(UpperName("\xff\x9a\xf7"), "\x9f\x8a\xf7");
    EXPECT_EQ(CleanName("a\"b,c"), "abc");
    EXPECT_EQ(CleanName(" \t\"Mill 1\" \r"), "Mill 1");
    EXPECT_EQ(CleanName(" \t "), "");
}

TEST(MachineSettings, PortExplorerControlCharacters)
{
    using enum CharDisplay;
    EXPECT_EQ(DisplayText('\r', Hide, false) + DisplayText('\n', Hide, false), "  ");
    EXPECT_EQ(DisplayText('\r', Caret, false) + DisplayText('\n', Caret, false), "^M^J");
    EXPECT_EQ(DisplayText('\r', Names, false) + DisplayText('\n', Names, false), "[CR][LF]");
    EXPECT_EQ(DisplayText('\r', Honor, false), "\r");
    EXPECT_EQ(DisplayText(200, Names, false), "[0xC8]");
    EXPECT_EQ(DisplayText(200, Caret, false), "_");
    EXPECT_EQ(DisplayText(0, Caret, false), "");
    EXPECT_EQ(DisplayText(0, Names, false), "[NUL]");
    EXPECT_EQ(DisplayText(' ', Names, false), "[SP]");
    EXPECT_EQ(DisplayText(127, Names, false), "[0x7F]");
    // With the last argument true, 127 is passed on as itself instead of as its hex code.
    EXPECT_EQ(DisplayText(127, Names, true), "\x7f");
    EXPECT_EQ(DisplayText('A', Hide, false), "A");
}

TEST(MachineSettings, PortExplorerSettingsStore)
{
    // Declared before the registry, so the directory is removed only after the registry is
    // destroyed.
    QTemporaryDir dir;
    platform::Registry reg(dir.filePath("reg").toStdString());
    const std::string key = "\\Software\\tessik10";
    ExplorerSettings none = ReadExplorerSettings(reg, key); // creates "\PE"
    EXPECT_EQ(none.port, 0);
    EXPECT_EQ(none.speed, 4800);
    EXPECT_EQ(none.dataBits, 8);
    EXPECT_EQ(none.stopBits, 1);
    EXPECT_EQ(none.parity, 0);
    EXPECT_EQ(none.handshake, 0);

    ExplorerSettings s{3, 9600, 7, 2, 2, 3};
    ASSERT_TRUE(WriteExplorerSettings(reg, key, s));
    EXPECT_EQ(reg.ReadString(key + "\\PE", "Comm").value_or(""), "3,9600");
    // Handshake, data bits, stop bits and parity lie in bytes 1 to 4; the others are 0.
    EXPECT_EQ(reg.ReadBinary(key + "\\PE", "DataInfo").value_or(""), std::string("\0\3\7\2\2\0\0\0", 8));
    ExplorerSettings back = ReadExplorerSettings(reg, key);
    EXPECT_EQ(back.port, 3);
    EXPECT_EQ(back.speed, 9600);
    EXPECT_EQ(back.dataBits, 7);
    EXPECT_EQ(back.stopBits, 2);
    EXPECT_EQ(back.parity, 2);
    EXPECT_EQ(back.handshake, 3);

    // Unreadable parts fall back one by one: the port to 2, not the 0 of a missing value, and the
    // speed to 4800.
    ASSERT_TRUE(reg.WriteString(key + "\\PE", "Comm", "x,fast"));
    back = ReadExplorerSettings(reg, key);
    EXPECT_EQ(back.port, 2);
    EXPECT_EQ(back.speed, 4800);
}
