// patedit's command line: what each form asks for, and the texts it prints.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arguments.h"

namespace patedit {
namespace {

using Action = Arguments::Action;

// Runs patedit's command-line parser over tables of argument lists and checks the action, the
// names and the error text that come back, then the help and version texts. Each row of the main
// table becomes a test of its own: its arguments are put behind a program name, parsed, and
// compared as far as the wanted action makes them matter. The --palette option has a second table,
// in which each row parses to a run, and ends with the form that lacks its file.
struct Case {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  Action action;
  // Unset means that no name was given, which is not the same as an empty one: no arguments want
  // nullopt, the single argument "" wants "". It is compared only when the action is kRun.
  std::optional<std::string> file;
  std::string error;  // for a usage error, a part of its message
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ParseArguments : public testing::TestWithParam<Case> {};

TEST_P(ParseArguments, AsksForWhatTheCommandLineSays) {
  const Case& c = GetParam();
  // Unlike the argv that main gets, this one has no null pointer after the last argument, so the
  // parser must stop at argc.
  std::vector<const char*> argv{"patedit"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  const Arguments args = parseArguments(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(args.action, c.action);
  if (c.action == Action::kRun) {
    EXPECT_EQ(args.file, c.file);
  }
  if (c.action == Action::kUsageError) {
    EXPECT_NE(args.error.find(c.error), std::string::npos) << args.error;
    EXPECT_EQ(args.error.find('\n'), std::string::npos) << "one line";
  } else {
    EXPECT_EQ(args.error, "");
  }
}

// Names longer than the name line takes, a deep absolute path as a file manager passes
// it (Exec=patedit %f), one as long as the system takes, and one byte longer.
const std::string k199(199, 'n');
const std::string k200(200, 'n');
const std::string kDeep = "/home/u/" + std::string(100, 'd') + "/" + std::string(100, 'e') + "/" +
                          std::string(80, 'f') + ".pat";
// PATH_MAX counts the terminating null, so the longest name has one byte less: 4095 where PATH_MAX
// is 4096, the figure in the last case's message.
const std::string kPathMax(PATH_MAX - 1, 'n');
const std::string kPastPathMax(PATH_MAX, 'n');

// Arguments are judged from left to right and the first that settles the matter wins: --version
// before --help gives the version, --x before --help an error. The last argument makes the tests'
// names from the cases' names, so these must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Forms, ParseArguments,
    testing::Values(
        Case{"Nothing", {}, Action::kRun, std::nullopt, ""},
        Case{"AFile", {"tiles.pat"}, Action::kRun, "tiles.pat", ""},
        Case{"ADirectoryAndAFile", {"../d/tiles.pat"}, Action::kRun, "../d/tiles.pat", ""},
        Case{"AnEmptyName", {""}, Action::kRun, "", ""},
        Case{"DashAloneIsAName", {"-"}, Action::kRun, "-", ""},
        Case{"DashDashEndsTheOptions", {"--", "--help"}, Action::kRun, "--help", ""},
        Case{"DashDashThenADashName", {"--", "-x.pat"}, Action::kRun, "-x.pat", ""},
        Case{"KanaName", {"\xe3\x83\x91.pat"}, Action::kRun, "\xe3\x83\x91.pat", ""},
        Case{"NameOf199Bytes", {k199.c_str()}, Action::kRun, k199, ""},
        Case{"NameOf200Bytes", {k200.c_str()}, Action::kRun, k200, ""},
        Case{"DeepAbsolutePath", {kDeep.c_str()}, Action::kRun, kDeep, ""},
        Case{"PathOfPathMaxLessOne", {kPathMax.c_str()}, Action::kRun, kPathMax, ""},
        Case{"Help", {"--help"}, Action::kHelp, std::nullopt, ""},
        Case{"HelpAfterAFile", {"a.pat", "--help"}, Action::kHelp, std::nullopt, ""},
        Case{"Version", {"--version"}, Action::kVersion, std::nullopt, ""},
        Case{"FirstOfHelpAndVersion", {"--version", "--help"}, Action::kVersion, std::nullopt, ""},
        Case{"UnknownLongOption", {"--bogus"}, Action::kUsageError, std::nullopt, "'--bogus'"},
        Case{"UnknownShortOption", {"-h"}, Action::kUsageError, std::nullopt, "'-h'"},
        Case{"PrefixOfAnOption", {"--hel"}, Action::kUsageError, std::nullopt, "'--hel'"},
        Case{"UnknownOptionBeforeHelp", {"--x", "--help"}, Action::kUsageError, std::nullopt, "'--x'"},
        Case{"ValueToAnOptionWithout", {"--help=yes"}, Action::kUsageError, std::nullopt,
             "'--help' takes no value"},
        Case{"TwoFiles", {"a.pat", "b.pat"}, Action::kUsageError, std::nullopt,
             "more than one file name, from 'b.pat' on"},
        Case{"PathOfPathMax", {kPastPathMax.c_str()}, Action::kUsageError, std::nullopt,
             "longer than 4095 bytes"}),
    [](const auto& info) { return std::string(info.param.name); });

// --palette takes its file in either form, anywhere among the arguments.
TEST(Arguments, PaletteTakesAFile) {
  // FILE is taken whatever it begins with, so "-odd.gpl" is a name here and no unknown option.
  // When the option is repeated the last one counts: x.gpl, then y.gpl, gives y.gpl.
  const struct {
    std::vector<const char*> args;
    std::optional<std::string> palette;
    std::optional<std::string> file;
  } cases[] = {
      {{"--palette", "pc98.gpl"}, "pc98.gpl", std::nullopt},
      {{"--palette=pc98.gpl", "a.pat"}, "pc98.gpl", "a.pat"},
      {{"a.pat", "--palette", "-odd.gpl"}, "-odd.gpl", "a.pat"},
      {{"--palette", "x.gpl", "--palette", "y.gpl"}, "y.gpl", std::nullopt},
      {{"a.pat"}, std::nullopt, "a.pat"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"patedit"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const Arguments args = parseArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(args.action, Action::kRun) << args.error;
    EXPECT_EQ(args.palette, c.palette);
    EXPECT_EQ(args.file, c.file);
  }
  const char* missing[] = {"patedit", "--palette"};
  const Arguments args = parseArguments(2, missing);
  EXPECT_EQ(args.action, Action::kUsageError);
  EXPECT_NE(args.error.find("'--palette' needs FILE"), std::string::npos) << args.error;
}

TEST(Arguments, HelpNamesEveryOptionAndTheFile) {
  const std::string help = usageText();
  // Searching backwards from position 0 can only match at 0, so this asks whether the text begins
  // with the usage line.
  EXPECT_EQ(help.rfind("Usage: patedit [OPTION]... [FILE]\n", 0), 0u) << help;
  // The blanks round each name tie the match to an entry of the option list; a longer option that
  // merely starts the same would not match.
  for (const char* option : {"  --help ", "  --version ", "  --palette FILE "}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

TEST(Arguments, VersionCreditsUnifontAndNamesTheLicence) {
  const std::string version = versionText();
  // PATEDIT_VERSION must be a string literal: it is joined to its neighbours at compile time.
  EXPECT_EQ(version.rfind("patedit " PATEDIT_VERSION "\n", 0), 0u) << version;
  EXPECT_NE(version.find("GPL-2.0-or-later"), std::string::npos);
  EXPECT_NE(version.find("GNU Unifont"), std::string::npos);
}

}  // namespace
}  // namespace patedit
