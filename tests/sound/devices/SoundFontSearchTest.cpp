// Where the built-in synthesizer looks for its SoundFont, and which file it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TambleInstallDirs.h"
#include "sound/devices/SoundFontSearch.h"
#include "tests/helpers/TempFolder.h"

namespace tamble {
namespace {

using testing::TempFolder;

// The first bytes of a SoundFont file: a RIFF chunk of form "sfbk".
const std::string kSf2Header = std::string("RIFF\x04\x00\x00\x00sfbk", 12);

// The files are written out of alphabetical order, so the expected list shows that each folder's
// entries come back sorted by name. A.SF2 shows that the extension matches in either case, and
// notes.txt that other files are left out. The /mine and /sys paths are expected although nothing
// here creates them: listing candidates does not test whether the named files can be read.
TEST(SoundFontSearch, CandidatesComeInTheirOrder) {
  TempFolder exe, data;
  exe.Write("b.sf2", kSf2Header);
  exe.Write("A.SF2", kSf2Header);
  exe.Write("notes.txt", "");
  data.Write("z.sf2", kSf2Header);
  data.Write("c.sf2", kSf2Header);
  SystemMidiOptions o;
  o.soundfont = "/mine/own.sf2";
  o.executable_folder = exe.path().string();
  o.data_folder = data.path().string();
  o.system_soundfonts = {"/sys/one.sf2", "/sys/two.sf2"};
  EXPECT_EQ(SoundFontCandidates(o),
            (std::vector<std::string>{"/mine/own.sf2", exe.File("A.SF2"), exe.File("b.sf2"),
                                      data.File("c.sf2"), data.File("z.sf2"), "/sys/one.sf2",
                                      "/sys/two.sf2"}));
}

// The own file and the data folder stay unset here; they must add no entry at all, not even an
// empty path.
TEST(SoundFontSearch, AMissingOrUnsetFolderGivesNoCandidates) {
  SystemMidiOptions o;
  o.executable_folder = "/nonexistent/bin";
  o.system_soundfonts = {"/sys/one.sf2"};
  EXPECT_EQ(SoundFontCandidates(o), (std::vector<std::string>{"/sys/one.sf2"}));
}

TEST(SoundFontSearch, TheSystemListIsDebiansGeneralMidiSoundFonts) {
  EXPECT_EQ(SystemSoundFonts(), (std::vector<std::string>{"/usr/share/sounds/sf2/default-GM.sf2",
                                                          "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"}));
}

// One row of the search table: the flags say which files get created before the search. env_is_sf2
// counts only when env_exists is set, as it picks that file's contents.
struct FindCase {
  const char* name;
  bool env_exists, env_is_sf2, beside_exists, data_exists, system_exists;
  const char* want;  // "env", "beside", "data", "system" or "" for none
};

TEST(SoundFontSearch, TakesTheFirstReadableSoundFont) {
  const FindCase cases[] = {
      {"the user's own first", true, true, true, true, true, "env"},
      {"a missing own file is passed over", false, false, true, true, true, "beside"},
      {"a file that is no SoundFont is passed over", true, false, true, true, true, "beside"},
      {"the installed data folder before the system's", false, false, false, true, true, "data"},
      {"the system's last", false, false, false, false, true, "system"},
      {"none at all", false, false, false, false, false, ""},
  };
  // Each row gets fresh folders, so a file written for one row cannot satisfy the search in the
  // next.
  for (const FindCase& c : cases) {
    TempFolder own, exe, data, sys;
    SystemMidiOptions o;
    // The path is set even when the file is not written, which makes the row with a missing own
    // file differ from one with no own file configured.
    o.soundfont = own.File("mine.sf2");
    // The name ends in .sf2 either way, so only the contents can rule the file out.
    if (c.env_exists) own.Write("mine.sf2", c.env_is_sf2 ? kSf2Header : "not a SoundFont");
    o.executable_folder = exe.path().string();
    if (c.beside_exists) exe.Write("beside.sf2", kSf2Header);
    o.data_folder = data.path().string();
    if (c.data_exists) data.Write("data.sf2", kSf2Header);
    // The first entry is never created, so finding gm.sf2 also proves that the search goes on past
    // a missing system file.
    o.system_soundfonts = {sys.File("missing.sf2"), sys.File("gm.sf2")};
    if (c.system_exists) sys.Write("gm.sf2", kSf2Header);
    const std::string want = std::string(c.want) == "env"      ? own.File("mine.sf2")
                             : std::string(c.want) == "beside" ? exe.File("beside.sf2")
                             : std::string(c.want) == "data"   ? data.File("data.sf2")
                             : std::string(c.want) == "system" ? sys.File("gm.sf2")
                                                               : "";
    EXPECT_EQ(FindSoundFont(o), want) << c.name;
  }
}

TEST(SoundFontSearch, TheInstalledDataFolderLiesBesideTheExecutablesFolder) {
  const std::string executable_folder = ExecutableFolder();
  if (executable_folder.empty()) GTEST_SKIP() << "the executable's folder is unknown here";
  if (std::string(TAMBLE_DATA_FROM_BIN) != "../share/tamble") GTEST_SKIP() << "not bin/ and share/";
  // With /opt/x/bin the parent is /opt/x and the expected folder /opt/x/share/tamble. The strings
  // are compared exactly, so a result still containing "bin/.." would fail.
  const std::string parent = executable_folder.substr(0, executable_folder.find_last_of('/'));
  EXPECT_EQ(InstalledDataFolder(), parent + "/share/tamble");
}

}  // namespace
}  // namespace tamble
