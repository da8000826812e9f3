/*
 * Tests how a Send To command is understood: as a folder to copy to, or as a program with
 * arguments. For a program, the command is split into arguments first and the &fn markers are
 * treated afterwards, so blanks or markers in a file name cannot change the split. The three
 * marker modes are tried on much the same command, and a command that cannot be split must leave
 * the caller's spec alone.
 */
#include "app/SendToCommand.h"

#include <gtest/gtest.h>

using SendToCommand::Marker;

TEST(SendToCommand, FolderCommandsEndWithASeparator)
{
    struct {
        const char* command;
        bool folder;
        const char* path;
    } cases[] = {
        {"/srv/out/", true, "/srv/out/"},
        {"  /srv/my out/  ", true, "/srv/my out/"},
        {"/srv\\out\\", true, "/srv/out/"},
        {"/srv/out//", true, "/srv/out/"},
        {"viewer &fn", false, ""},
        {"", false, ""},
    };
    // Outer blanks go and inner ones stay. Backslashes become slashes, and a doubled one at the
    // end becomes single.
    for (const auto& c : cases) {
        EXPECT_EQ(SendToCommand::IsFolder(c.command), c.folder) << c.command;
        if (c.folder) {
            EXPECT_EQ(SendToCommand::FolderOf(c.command), c.path) << c.command;
        }
    }
}

TEST(SendToCommand, MarkerRulesApplyInsideArguments)
{
    const std::string command = "\"/opt/my view/v\" &fn --in=&fn,&fn x";
    EXPECT_TRUE(SendToCommand::HasFileMarker(command));
    // The marker is case-sensitive.
    EXPECT_FALSE(SendToCommand::HasFileMarker("v &FN"));
    platform::ProcessSpec spec;
    ASSERT_TRUE(SendToCommand::BuildProcess(command, Marker::FileName, "/d/a &fn $b.nc", spec));
    EXPECT_EQ(spec.program, "/opt/my view/v");
    EXPECT_EQ(spec.arguments,
              (std::vector<std::string>{"/d/a &fn $b.nc", "--in=/d/a &fn $b.nc,/d/a &fn $b.nc", "x"}))
        << "a marker inside the file name is not replaced again";
    // An argument that is nothing but the marker disappears as a whole. Only the first marker
    // counts, so those in --in= stay.
    ASSERT_TRUE(SendToCommand::BuildProcess(command, Marker::DropFirst, "", spec));
    EXPECT_EQ(spec.arguments, (std::vector<std::string>{"--in=&fn,&fn", "x"}));
    // Inside a longer argument only the marker's own text goes, leaving "--in=", and the later &fn
    // is kept.
    ASSERT_TRUE(SendToCommand::BuildProcess("v --in=&fn &fn", Marker::DropFirst, "", spec));
    EXPECT_EQ(spec.arguments, (std::vector<std::string>{"--in=", "&fn"}));
    ASSERT_TRUE(SendToCommand::BuildProcess(command, Marker::AsWritten, "/x", spec));
    EXPECT_EQ(spec.arguments, (std::vector<std::string>{"&fn", "--in=&fn,&fn", "x"}));

    // An unclosed quote and a blank command both fail, and the spec keeps what it held.
    platform::ProcessSpec kept{"kept", {}, {}};
    EXPECT_FALSE(SendToCommand::BuildProcess("\"open &fn", Marker::FileName, "/x", kept));
    EXPECT_FALSE(SendToCommand::BuildProcess("  ", Marker::FileName, "/x", kept));
    EXPECT_EQ(kept.program, "kept");
    EXPECT_EQ(SendToCommand::ProgramOf("'/a b/v' &fn"), "/a b/v");
}
