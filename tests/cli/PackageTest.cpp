// SPDX-License-Identifier: GPL-3.0-or-later
// The install and the .deb: both programs, the icon in the theme and for the window, the menu
// entry, the manual pages, the AppStream data, the bash completion, the translations, and
// dependencies on Debian's runtime packages; the validators a distribution runs on them, the
// licence where Debian and AppStream look for it, the hardening of the installed programs,
// and a package that comes out the same each time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "IsoImage.h"
#include "TempDir.h"

namespace {

const std::string Build = ZANDREL_BINARY_DIR;

// Runs a shell command and returns what it printed; the exit status goes to `status`.
std::string Capture(const std::string& command, int& status)
{
    TempDir scratch;
    status = RunCommand(command + " >" + ShellQuote(scratch.File("out")) + " 2>&1");
    return ReadBytes(scratch.File("out"));
}

const char* const InstalledFiles[] = {
    "bin/zandrel",
    "bin/zandrel-cli",
    "share/applications/zandrel.desktop",
    "share/icons/hicolor/16x16/apps/zandrel.png",
    "share/icons/hicolor/24x24/apps/zandrel.png",
    "share/icons/hicolor/48x48/apps/zandrel.png",
    "share/icons/hicolor/256x256/apps/zandrel.png",
    "share/icons/hicolor/scalable/apps/zandrel.svg",
    "share/zandrel/zandrel.ico",  // where the window icon's fallback looks: <prefix>/share/zandrel
    "share/man/man1/zandrel.1.gz",
    "share/man/man1/zandrel-cli.1.gz",
    "share/metainfo/zandrel.metainfo.xml",
    "share/bash-completion/completions/zandrel-cli",
    "share/locale/de/LC_MESSAGES/zandrel.mo",
    "share/locale/es/LC_MESSAGES/zandrel.mo",
    "share/locale/fr/LC_MESSAGES/zandrel.mo",
    "share/locale/it/LC_MESSAGES/zandrel.mo",
    "share/locale/pt_BR/LC_MESSAGES/zandrel.mo",
    "share/doc/zandrel/copyright",
    "share/doc/zandrel/changelog.gz",
    "share/doc/zandrel/README.md",
    "share/lintian/overrides/zandrel",
};

bool HaveTool(const char* name)
{
    return RunCommand(std::string("command -v ") + name + " >/dev/null 2>&1") == 0;
}

// The whole install as a package makes it: prefix /usr under a DESTDIR, for the validator
// tests. `prefix` is the installed /usr.
class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(destdir.Path().empty());  // never the machine's own /usr
        int status = 0;
        const std::string log = Capture("DESTDIR=" + ShellQuote(destdir.Path()) +
                                            " cmake --install " + ShellQuote(Build) +
                                            " --prefix /usr",
                                        status);
        ASSERT_EQ(status, 0) << log;
        for (const char* file : InstalledFiles)
            EXPECT_TRUE(PathExists(prefix.File(file))) << file;
    }

    // The installed /usr under the DESTDIR, with TempDir's File() for its files.
    struct Prefix {
        std::string Root;
        std::string File(const std::string& name) const { return Root + "/" + name; }
    };

    TempDir destdir;
    Prefix prefix{destdir.File("usr")};
};

// The package built from the build tree; empty when cpack failed (the failure is recorded).
std::string BuildDeb(const TempDir& out)
{
    int status = 0;
    const std::string log = Capture("cpack --config " + ShellQuote(Build + "/CPackConfig.cmake") +
                                        " -G DEB -B " + ShellQuote(out.Path()),
                                    status);
    EXPECT_EQ(status, 0) << log;
    const std::string deb = out.File("zandrel_1.0.278.286_" +
                                     Capture("dpkg --print-architecture | tr -d '\\n'", status) +
                                     ".deb");
    EXPECT_TRUE(PathExists(deb)) << log;
    return status == 0 && PathExists(deb) ? deb : std::string();
}

TEST(Install, PutsTheProgramsIconsAndMenuEntryInPlace)
{
    TempDir prefix;
    int status = 0;
    const std::string log = Capture("cmake --install " + ShellQuote(Build) + " --prefix " +
                                        ShellQuote(prefix.Path()),
                                    status);
    ASSERT_EQ(status, 0) << log;
    for (const char* file : InstalledFiles)
        EXPECT_TRUE(PathExists(prefix.File(file))) << file;

    const std::string entry = ReadBytes(prefix.File("share/applications/zandrel.desktop"));
    for (const char* line : {"[Desktop Entry]\n", "\nType=Application\n", "\nName=zandrel\n",
                             "\nComment=", "\nIcon=zandrel\n", "\nExec=zandrel %F\n",
                             "\nCategories=Utility;\n",
                             "\nMimeType=application/x-cd-image;application/x-cue;"
                             "application/x-compressed-iso;\n",
                             "\nStartupNotify=true\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    const std::string version = Capture(ShellQuote(prefix.File("bin/zandrel-cli")) + " --version",
                                        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version.rfind("zandrel-cli 1.0.278.286\nCopyright (C) 2026 The zandrel developers\n"
                            "License GPL-3.0-or-later",
                            0),
              0u)
        << version;
}

TEST(Package, DebHoldsTheProgramsIconAndMenuEntryAndNamesItsDependencies)
{
    TempDir out;
    int status = 0;
    const std::string deb = BuildDeb(out);
    ASSERT_FALSE(deb.empty());

    const std::string contents = Capture("dpkg-deb -c " + ShellQuote(deb), status);
    ASSERT_EQ(status, 0) << contents;
    for (const char* file : InstalledFiles)
        EXPECT_NE(contents.find(std::string(" ./usr/") + file + "\n"), std::string::npos)
            << file << " is not in the package:\n"
            << contents;

    const std::string depends = Capture("dpkg-deb -f " + ShellQuote(deb) + " Depends", status);
    ASSERT_EQ(status, 0) << depends;
    for (const char* package : {"libwxbase3.2-1", "libiso9660-11", "libcdio19", "libc6"})
        EXPECT_NE(depends.find(package), std::string::npos) << package << " in " << depends;
    EXPECT_TRUE(depends.find("libwxgtk3.2-1 ") != std::string::npos ||
                depends.find("libwxgtk3.2-1t64") != std::string::npos)
        << depends;
    EXPECT_EQ(Capture("dpkg-deb -f " + ShellQuote(deb) + " Package Version", status),
              "Package: zandrel\nVersion: 1.0.278.286\n");
}

TEST(Package, DebIsOfSectionUtilsAndDescribesItself)
{
    TempDir out;
    const std::string deb = BuildDeb(out);
    ASSERT_FALSE(deb.empty());
    int status = 0;
    EXPECT_EQ(Capture("dpkg-deb -f " + ShellQuote(deb) + " Section Priority", status),
              "Section: utils\nPriority: optional\n");
    const std::string description = Capture("dpkg-deb -f " + ShellQuote(deb) + " Description", status);
    EXPECT_NE(description.find("Prepares PlayStation 2 disc images for a USB game loader\n"), std::string::npos)
        << description;
    std::istringstream lines(description);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

TEST(Package, LintianReportsNoErrorsAndNoWarnings)
{
    if (!HaveTool("lintian"))
        GTEST_SKIP() << "lintian is not installed (./scripts/install-deps.sh installs it)";
    TempDir out;
    const std::string deb = BuildDeb(out);
    ASSERT_FALSE(deb.empty());
    int status = 0;
    // Notes (I:) and pedantic hints (P:) are advice; errors and warnings are not, and neither
    // is a note that a program lacks Debian's hardening (a build under the sanitizers goes
    // without it on purpose).
    const std::string report = Capture("lintian --display-info --pedantic " + ShellQuote(deb), status);
    EXPECT_EQ(status, 0) << report;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
        if (ZANDREL_HARDENED) {
            EXPECT_EQ(line.find(": hardening-"), std::string::npos) << line;
        }
    }
}

// The same build packaged twice gives the same bytes: every file dated by the last commit,
// whenever the package is made, and the files in the same order.
TEST(Package, SameTreeGivesTheSameDeb)
{
    TempDir first;
    TempDir second;
    const std::string one = BuildDeb(first);
    ASSERT_FALSE(one.empty());
    const std::string two = BuildDeb(second);
    ASSERT_FALSE(two.empty());
    EXPECT_TRUE(ReadBytes(one) == ReadBytes(two)) << one << " and " << two << " differ";

    // The time of the last commit, or the one the packager gave.
    int status = 0;
    std::string when;
    if (const char* given = std::getenv("SOURCE_DATE_EPOCH"))
        when = std::string(given) + "\n";
    else
        when = Capture("git -C " + ShellQuote(ZANDREL_SOURCE_DIR) + " log -1 --format=%ct", status);
    if (status != 0)
        GTEST_SKIP() << "not a git checkout: " << when;
    // The time of every file and folder in the package, as seconds since 1970, each once.
    const std::string times = Capture(
        "cd " + ShellQuote(first.Path()) + " && ar x " + ShellQuote(one) +
            R"( && for t in control.tar.* data.tar.*; do TZ=UTC tar -tv --full-time -f "$t"; done)"
            R"( | awk '{print $4" "$5}' | sort -u | while read -r d; do date -u -d "$d" +%s; done)",
        status);
    ASSERT_EQ(status, 0) << times;
    EXPECT_EQ(times, when);
}

TEST_F(InstalledTree, ManualPagesPassGroffAndRenderWithMan)
{
    if (!HaveTool("groff") || !HaveTool("man"))
        GTEST_SKIP() << "groff or man is not installed (./scripts/install-deps.sh installs them)";
    for (const char* page : {"zandrel.1.gz", "zandrel-cli.1.gz"}) {
        const std::string path = prefix.File(std::string("share/man/man1/") + page);
        int status = 0;
        EXPECT_EQ(Capture("gzip -dc " + ShellQuote(path) + " | groff -man -ww -z", status), "")
            << page;
        EXPECT_EQ(status, 0) << page;
        const std::string shown = Capture("MANWIDTH=80 man -l " + ShellQuote(path), status);
        EXPECT_EQ(status, 0) << shown;
        for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS",
                                    "FILES", "EXAMPLES", "SEE ALSO"})
            EXPECT_NE(shown.find(std::string("\n") + section + "\n"), std::string::npos)
                << page << " has no " << section;
        for (const char* file : {"ul.cfg", "org.ul.cfg", "kestal", "ul.CRC.BOOTID.NN"})
            EXPECT_NE(shown.find(file), std::string::npos) << page << " names no " << file;
    }
    int status = 0;
    const std::string cli = Capture("MANWIDTH=80 man -l " +
                                        ShellQuote(prefix.File("share/man/man1/zandrel-cli.1.gz")),
                                    status);
    for (const char* command : {"COMMANDS", "list FOLDER", "add FOLDER IMAGE --name NAME",
                                "delete FOLDER NAME", "rename FOLDER OLD NEW", "check FOLDER",
                                "export FOLDER NAME OUTPUT"})
        EXPECT_NE(cli.find(command), std::string::npos) << command;
}

TEST_F(InstalledTree, DesktopEntryAndAppStreamDataValidate)
{
    int status = 0;
    if (HaveTool("desktop-file-validate")) {
        EXPECT_EQ(Capture("desktop-file-validate " +
                              ShellQuote(prefix.File("share/applications/zandrel.desktop")),
                          status),
                  "");
        EXPECT_EQ(status, 0);
    }
    if (!HaveTool("appstreamcli"))
        GTEST_SKIP() << "appstreamcli is not installed (./scripts/install-deps.sh installs it)";
    // The id is the desktop file's name, as the project has no domain for a reverse-DNS one;
    // the validator's remark on that is taken as a note, every other warning fails.
    const std::string report = Capture(
        "appstreamcli validate --no-net --override=cid-desktopapp-is-not-rdns=info " +
            ShellQuote(prefix.File("share/metainfo/zandrel.metainfo.xml")),
        status);
    EXPECT_EQ(status, 0) << report;
    // Not even a note but that one: each is something a software centre shows worse.
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > 2 && line[1] == ':' && line[2] == ' ') {
            EXPECT_NE(line.find(" cid-desktopapp-is-not-rdns "), std::string::npos) << line;
        }
    const std::string metainfo = ReadBytes(prefix.File("share/metainfo/zandrel.metainfo.xml"));
    for (const char* part : {"<id>zandrel</id>", "<launchable type=\"desktop-id\">zandrel.desktop",
                             "<binary>zandrel</binary>", "<binary>zandrel-cli</binary>",
                             "<release version=\"1.0.278.286\"", "<content_rating"})
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;
}

TEST_F(InstalledTree, InstalledProgramReadsItsInstalledTranslations)
{
    int status = 0;
    const std::string program = ShellQuote(prefix.File("bin/zandrel-cli"));
    EXPECT_NE(Capture("LANGUAGE=de LANG=C.UTF-8 " + program + " --help", status).find("Aufruf:\n"),
              std::string::npos);
    EXPECT_NE(Capture("LANGUAGE=pt_BR " + program + " --help", status).find("Uso:\n"),
              std::string::npos);
    EXPECT_NE(Capture("LANGUAGE=C " + program + " --help", status).find("Usage:\n"),
              std::string::npos);
}

TEST_F(InstalledTree, LicenceIsNamedWhereDebianAndAppStreamLookForIt)
{
    const std::string copyright = ReadBytes(prefix.File("share/doc/zandrel/copyright"));
    EXPECT_EQ(copyright.rfind(
                  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0),
              0u);
    for (const char* part : {"\nFiles: *\n", "\nCopyright: 2026 The zandrel developers\n",
                             "\nLicense: GPL-3+\n", "\"/usr/share/common-licenses/GPL-3\""})
        EXPECT_NE(copyright.find(part), std::string::npos) << part << " in\n" << copyright;

    const std::string metainfo = ReadBytes(prefix.File("share/metainfo/zandrel.metainfo.xml"));
    for (const char* part : {"<metadata_license>CC0-1.0</metadata_license>",
                             "<project_license>GPL-3.0-or-later</project_license>"})
        EXPECT_NE(metainfo.find(part), std::string::npos) << part;

    // The licence's own text beside the sources, as Debian keeps it.
    const std::string licence = ReadBytes(std::string(ZANDREL_SOURCE_DIR) + "/COPYING");
    EXPECT_EQ(licence.rfind("                    GNU GENERAL PUBLIC LICENSE\n"
                            "                       Version 3, 29 June 2007\n",
                            0),
              0u);
    if (PathExists("/usr/share/common-licenses/GPL-3")) {
        EXPECT_TRUE(licence == ReadBytes("/usr/share/common-licenses/GPL-3"));
    }
}

// Debian's default hardening, as readelf sees it in the installed programs: bound at start-up
// with a read-only relocation table, position-independent, stack protectors and fortified
// libc calls.
TEST_F(InstalledTree, ProgramsAreHardened)
{
    if (!ZANDREL_HARDENED)
        GTEST_SKIP() << "a build under the sanitizers goes without the hardening flags";
    for (const char* program : {"bin/zandrel", "bin/zandrel-cli"}) {
        const std::string path = ShellQuote(prefix.File(program));
        int status = 0;
        const std::string dynamic = Capture("readelf -d " + path, status);
        ASSERT_EQ(status, 0) << dynamic;
        const std::size_t flags = dynamic.find("(FLAGS_1)");
        ASSERT_NE(flags, std::string::npos) << program << ":\n" << dynamic;
        const std::string flagsLine = dynamic.substr(flags, dynamic.find('\n', flags) - flags);
        EXPECT_NE(flagsLine.find(" NOW"), std::string::npos) << program << ": " << flagsLine;
        EXPECT_NE(flagsLine.find(" PIE"), std::string::npos) << program << ": " << flagsLine;
        EXPECT_NE(Capture("readelf -lW " + path, status).find("GNU_RELRO"), std::string::npos)
            << program;
        const std::string symbols = Capture("readelf --dyn-syms -W " + path, status);
        EXPECT_NE(symbols.find(" __stack_chk_fail@"), std::string::npos) << program;
        EXPECT_NE(symbols.find("_chk@"), std::string::npos) << program << " has no fortified call";
    }
}

} // namespace
