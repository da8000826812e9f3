/*
 * Tests a file-backed store of typed values under key paths, with a scratch folder for each test.
 * Values go in through a Registry object, singly or in a Batch, and are read back through the same
 * object or another one on the same path; a second object shows what really reached the file. Keys
 * must exist before values can be written to them, so the tests create the key first unless its
 * absence is the point. Later tests let two objects and two forked processes change one file
 * together, and feed the loader damaged, random and cut-off text.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

using platform::Registry;

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// ValueName(1, 7) gives "P1_7". The forked writers and the parent's check both build names here,
// so they agree without passing anything between processes.
std::string ValueName(int process, int i) {
  std::string s = "P";
  s += std::to_string(process);
  s += '_';
  s += std::to_string(i);
  return s;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char tmpl[] = "/tmp/tessik_reg_XXXXXX";
    // A failure here ends SetUp with dir_ still empty, and the test body is not run.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = dir_ + "/sub/registry";  // the folder is created on the first change
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string FileText() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }

  std::string dir_;
  std::string path_;
};

TEST_F(RegistryTest, ValuesKeepTheirKindAndOtherKindsReadAsAbsent) {
  Registry reg(path_);
  ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10"));
  const char* k = "\\Software\\tessik10";
  ASSERT_TRUE(reg.WriteDword(k, "ColorB", -73));
  ASSERT_TRUE(reg.WriteString(k, "Font", "Courier New,10,0"));
  ASSERT_TRUE(reg.WriteExpandString(k, "Dir", "$HOME/nc"));
  // The explicit length is needed because the data starts with a NUL; built from the bare literal,
  // the string would be empty.
  ASSERT_TRUE(reg.WriteBinary(k, "Blob", std::string("\x00\x01\xff", 3)));

  EXPECT_EQ(reg.ReadDword(k, "ColorB"), -73);
  EXPECT_EQ(reg.ReadString(k, "Font"), "Courier New,10,0");
  EXPECT_EQ(reg.ReadString(k, "Dir"), "$HOME/nc");  // expandable strings read as text
  EXPECT_EQ(reg.ReadBinary(k, "Blob"), std::string("\x00\x01\xff", 3));

  // Reading a value as another kind converts nothing: it gives nullopt, the same answer as for a
  // missing value. ValueKind is what tells the two cases apart.
  EXPECT_EQ(reg.ReadString(k, "ColorB"), std::nullopt);
  EXPECT_EQ(reg.ReadBinary(k, "ColorB"), std::nullopt);
  EXPECT_EQ(reg.ReadDword(k, "Font"), std::nullopt);
  EXPECT_EQ(reg.ReadDword(k, "Blob"), std::nullopt);
  EXPECT_EQ(reg.ReadString(k, "Blob"), std::nullopt);
  EXPECT_EQ(reg.ReadDword(k, "Missing"), std::nullopt);

  EXPECT_EQ(reg.ValueKind(k, "ColorB"), Registry::Kind::Dword);
  EXPECT_EQ(reg.ValueKind(k, "Font"), Registry::Kind::String);
  EXPECT_EQ(reg.ValueKind(k, "Dir"), Registry::Kind::ExpandString);
  EXPECT_EQ(reg.ValueKind(k, "Blob"), Registry::Kind::Binary);
  EXPECT_EQ(reg.ValueKind(k, "Missing"), Registry::Kind::None);

  // Rewriting with another kind replaces the kind.
  ASSERT_TRUE(reg.WriteString(k, "ColorB", "255"));
  // The text "255" could be parsed as a number, yet it no longer reads as a dword, because the
  // kind written last decides.
  EXPECT_EQ(reg.ReadDword(k, "ColorB"), std::nullopt);
  EXPECT_EQ(reg.ReadString(k, "ColorB"), "255");
}

TEST_F(RegistryTest, NamesIgnoreLetterCaseAndKeepFirstSpelling) {
  Registry reg(path_);
  ASSERT_TRUE(reg.CreateKey("\\Software\\Tessik10"));
  EXPECT_TRUE(reg.KeyExists("software\\TESSIK10"));
  // Forward slashes separate keys as well as backslashes do, and neither a leading nor a trailing
  // separator changes which key is meant.
  EXPECT_TRUE(reg.KeyExists("/SOFTWARE/tessik10/"));
  ASSERT_TRUE(reg.WriteDword("SOFTWARE\\TESSIK10", "ColorB", 1));
  ASSERT_TRUE(reg.WriteDword("software\\tessik10", "COLORB", 2));
  EXPECT_EQ(reg.ReadDword("\\Software\\Tessik10", "colorb"), 2);
  // The write to "COLORB" changed the value from 1 to 2 but neither added a second entry nor
  // altered the spelling given first.
  EXPECT_EQ(reg.ValueNames("\\software\\tessik10"), std::vector<std::string>{"ColorB"});
  EXPECT_EQ(reg.SubKeyNames("\\software"), std::vector<std::string>{"Tessik10"});
  EXPECT_TRUE(reg.ValueExists("\\Software\\tessik10", "cOLORb"));
}

TEST_F(RegistryTest, DeleteKeyTakesEverythingBelowIt) {
  Registry reg(path_);
  ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10\\Backplot\\Deep"));
  // This name begins with the whole name of the key deleted below, so a delete that compared bare
  // prefixes, without the separator, would take it too.
  ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10REM"));
  ASSERT_TRUE(reg.WriteDword("\\Software\\tessik10\\Backplot", "X", 1));
  ASSERT_TRUE(reg.WriteDword("\\Software\\tessik10", "Y", 1));

  EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\TESSIK10"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\tessik10"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\tessik10\\Backplot\\Deep"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\tessik10REM"));  // a sibling with a longer name stays
  EXPECT_FALSE(reg.DeleteKey("\\Software\\tessik10"));    // already gone
  EXPECT_FALSE(reg.DeleteKey(""));                        // the root stays

  // A new key of the same name starts empty.
  ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10"));
  // Y and Backplot were below the deleted key; finding either here would mean that the delete had
  // only hidden them.
  EXPECT_TRUE(reg.ValueNames("\\Software\\tessik10").empty());
  EXPECT_TRUE(reg.SubKeyNames("\\Software\\tessik10").empty());
}

TEST_F(RegistryTest, OpenWithoutCreateAndWritesNeedAKey) {
  Registry reg(path_);
  // The second argument says whether a missing key may be created. With false the call fails, and
  // the next check shows that it left no key behind.
  EXPECT_FALSE(reg.OpenKey("\\Software\\tessik10", false));
  EXPECT_FALSE(reg.KeyExists("\\Software\\tessik10"));
  EXPECT_FALSE(reg.WriteDword("\\Software\\tessik10", "X", 1));
  EXPECT_TRUE(reg.OpenKey("\\Software\\tessik10", true));
  EXPECT_TRUE(reg.WriteDword("\\Software\\tessik10", "X", 1));
  EXPECT_TRUE(reg.DeleteValue("\\Software\\tessik10", "x"));
  EXPECT_FALSE(reg.DeleteValue("\\Software\\tessik10", "x"));
  EXPECT_FALSE(reg.ValueExists("\\Software\\tessik10", "X"));
  // A key's path stands in brackets on one line of the file, so a line break in it is refused.
  // Value names may hold one, as the next test shows.
  EXPECT_FALSE(reg.CreateKey("\\Software\\bad\nname"));
}

TEST_F(RegistryTest, EveryByteSurvivesTheFile) {
  std::string all;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop. NUL is left out here and comes with the tail below, making 260 bytes in all.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  all += std::string("\0tail", 5);
  {
    Registry reg(path_);
    ASSERT_TRUE(reg.CreateKey("Software\\x"));
    ASSERT_TRUE(reg.WriteString("Software\\x", "", all));  // the key's unnamed value
    // The name is made of the characters the file format itself uses: quotes, equals sign,
    // brackets, backslash and line break. Unescaped, they would end the name early or look like a
    // new section.
    ASSERT_TRUE(reg.WriteString("Software\\x", "name \"with\" = [odd]\\chars\n", "v"));
    ASSERT_TRUE(reg.WriteBinary("Software\\x", "bin", all));
    // The lowest 32-bit value has no positive counterpart, so storing it as a sign and a magnitude
    // of the same width would overflow.
    ASSERT_TRUE(reg.WriteDword("Software\\x", "min", INT32_MIN));
  }
  // The first object is gone by now, so these reads can be answered only from the file.
  Registry again(path_);
  EXPECT_EQ(again.ReadString("Software\\x", ""), all);
  EXPECT_EQ(again.ReadString("Software\\x", "NAME \"WITH\" = [ODD]\\CHARS\n"), "v");
  EXPECT_EQ(again.ReadBinary("Software\\x", "bin"), all);
  EXPECT_EQ(again.ReadDword("Software\\x", "min"), INT32_MIN);
}

TEST_F(RegistryTest, DamagedLinesCostOnlyThemselves) {
  // An ofstream creates no folders, and no Registry has made a change yet that would have created
  // this one.
  fs::create_directories(dir_ + "/sub");
  // B has digits that are not hexadecimal, the next line has no name at all, and C lacks its
  // closing quote. D follows all three and ends in CR LF, so it loads only if the reader recovers
  // at each line end and tolerates the carriage return.
  std::ofstream(path_) << "; tessik registry 1\n[Software\\t]\n\"A\"=dword:1\n"
                          "\"B\"=dword:zz\ngarbage\n\"C\"=\"unterminated\n\"D\"=\"ok\"\r\n";
  Registry reg(path_);
  EXPECT_EQ(reg.ReadDword("Software\\t", "A"), 1);
  EXPECT_FALSE(reg.ValueExists("Software\\t", "B"));
  EXPECT_FALSE(reg.ValueExists("Software\\t", "C"));
  EXPECT_EQ(reg.ReadString("Software\\t", "D"), "ok");
}

TEST_F(RegistryTest, BatchWritesOnceAndSkipsChangesWithoutKey) {
  Registry reg(path_);
  ASSERT_TRUE(reg.CreateKey("k"));
  {
    Registry::Batch b(reg);
    b.WriteDword("k", "a", 1);
    b.WriteString("k", "b", "x");
    b.DeleteValue("k", "never");     // skipped: nothing to delete
    b.WriteDword("missing", "c", 3);  // skipped: no key
    // Changes apply in the order they were queued: the key made here is there when the next change
    // writes into it. The other way round, that write would be skipped.
    b.CreateKey("k\\sub");
    b.WriteDword("k\\sub", "d", 4);
    EXPECT_FALSE(reg.ValueExists("k", "a"));  // not before the commit
    ASSERT_TRUE(b.Commit());
    // The two are the delete of "never" and the write to "missing". Skipped changes do not make
    // Commit fail, so a caller who cares has to ask for this count.
    EXPECT_EQ(b.Skipped(), 2);
  }
  EXPECT_EQ(reg.ReadDword("k", "a"), 1);
  EXPECT_EQ(reg.ReadString("k", "b"), "x");
  EXPECT_EQ(reg.ReadDword("k\\sub", "d"), 4);
  {
    Registry::Batch b(reg);
    b.WriteDword("k", "e", 5);
  }  // the destructor commits
  // A fresh object does the reading, which shows that the destructor's commit reached the file and
  // not just reg's own copy.
  EXPECT_EQ(Registry(path_).ReadDword("k", "e"), 5);
}

TEST_F(RegistryTest, TwoObjectsOnOneFileMergeTheirChanges) {
  Registry a(path_), b(path_);
  ASSERT_TRUE(a.CreateKey("k"));
  ASSERT_TRUE(a.WriteDword("k", "fromA", 1));
  EXPECT_EQ(b.ReadDword("k", "fromA"), 1);  // b sees a's change
  ASSERT_TRUE(b.WriteDword("k", "fromB", 2));
  ASSERT_TRUE(a.WriteDword("k", "fromA2", 3));  // a's old copy lacks fromB; the file keeps it
  EXPECT_EQ(a.ReadDword("k", "fromB"), 2);
  EXPECT_EQ(b.ReadDword("k", "fromA2"), 3);
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing) {
  {
    // The key has to exist before the fork, since writes do not create keys. The inner block also
    // ends this object first, so the children inherit no open Registry.
    Registry reg(path_);
    ASSERT_TRUE(reg.CreateKey("\\Software\\tessik10"));
  }
  constexpr int kValues = 40;
  pid_t kids[2];
  for (int p = 0; p < 2; ++p) {
    kids[p] = ::fork();
    ASSERT_GE(kids[p], 0);
    if (kids[p] == 0) {
      Registry reg(path_);
      // A failed gtest check in a child would not reach the parent, so the outcome is gathered
      // here and handed over as the exit status. Leaving by _exit keeps the child from running the
      // rest of the test program and its exit handlers.
      bool ok = true;
      for (int i = 0; i < kValues; ++i) {
        std::string name = ValueName(p, i);
        // Even numbers use single writes and odd ones a batch of two, so both ways of saving
        // compete for the file. Each child leaves 40 dwords and 20 strings.
        if (i % 2 == 0) {
          ok &= reg.WriteDword("\\Software\\tessik10", name, i);
        } else {
          Registry::Batch b(reg);
          b.WriteDword("\\Software\\tessik10", name, i);
          b.WriteString("\\Software\\tessik10", name + "s", name);
          ok &= b.Commit();
        }
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  for (pid_t kid : kids) {
    int status = 0;
    ASSERT_EQ(::waitpid(kid, &status, 0), kid);
    // A child killed by a signal has no meaningful exit status, so this is checked before the
    // status is read.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  Registry reg(path_);
  for (int p = 0; p < 2; ++p)
    for (int i = 0; i < kValues; ++i) {
      std::string name = ValueName(p, i);
      EXPECT_EQ(reg.ReadDword("\\Software\\tessik10", name), i) << name;
      if (i % 2) {
        EXPECT_EQ(reg.ReadString("\\Software\\tessik10", name + "s"), name);
      }
    }
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_ + "/sub")) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 2);  // the registry and its lock file
}

TEST_F(RegistryTest, DefaultPathFollowsXdgConfigHome) {
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because the setenv below may invalidate what old points to; afterwards old
  // serves only as a flag that the variable was set.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", "/x/cfg", 1);
  EXPECT_EQ(Registry::DefaultFilePath(), "/x/cfg/tessik/registry");
  ::unsetenv("XDG_CONFIG_HOME");
  std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  if (!home.empty()) {
    EXPECT_EQ(Registry::DefaultFilePath(), home + "/.config/tessik/registry");
  }
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace

namespace {

TEST_F(RegistryTest, RandomAndTruncatedFilesAlwaysLoad) {
  std::string valid =
      "; tessik registry 1\n[Software\\t]\n\"A\"=dword:1\n\"B\"=\"x\\\"y\\x01\"\n\"C\"=hex:0aff\n"
      "\"D\"=expand:\"e\"\n[Software\\t\\sub]\n";
  fs::create_directories(dir_ + "/sub");
  // A fixed seed makes each run produce the same texts, so a failing round can be repeated. The
  // unsigned arithmetic below wraps by definition.
  uint32_t seed = 99;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 300; ++round) {
    std::string text;
    if (round % 2) {
      // The + 1 lets the cut fall anywhere from the empty text to the whole of it.
      text = valid.substr(0, next() % (valid.size() + 1));
    } else {
      const char alphabet[] = "[]\\\"=:\nxdwordhex0a;";
      size_t len = next() % 80;
      // The - 1 keeps the literal's closing NUL out of the draw.
      for (size_t i = 0; i < len; ++i) text += alphabet[next() % (sizeof alphabet - 1)];
    }
    { std::ofstream(path_, std::ios::binary | std::ios::trunc) << text; }
    Registry reg(path_);
    (void)reg.SubKeyNames("Software");
    (void)reg.ReadString("Software\\t", "B");
    // A change on top of whatever was there keeps the file loadable.
    reg.CreateKey("Software\\t");
    // This also proves that the key is there, whether it was loaded or just created, since a write
    // without a key fails.
    EXPECT_TRUE(reg.WriteDword("Software\\t", "Z", round));
    EXPECT_EQ(Registry(path_).ReadDword("Software\\t", "Z"), round);
  }
}

}  // namespace
