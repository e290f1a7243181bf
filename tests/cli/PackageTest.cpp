// The install and the .deb: both programs, the icon in the theme and for the window, the menu
// entry, and dependencies on Debian's runtime packages.
#include <gtest/gtest.h>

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
    "share/icons/hicolor/48x48/apps/zandrel.png",
    "share/icons/hicolor/256x256/apps/zandrel.png",
    "share/zandrel/zandrel.ico",  // where the window icon's fallback looks: <prefix>/share/zandrel
};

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
                             "\nComment=", "\nIcon=zandrel\n", "\nExec=zandrel\n",
                             "\nCategories=Game;Utility;\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    const std::string version = Capture(ShellQuote(prefix.File("bin/zandrel-cli")) + " --version",
                                        status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(version, "1.0.278.286\n");
}

TEST(Package, DebHoldsTheProgramsIconAndMenuEntryAndNamesItsDependencies)
{
    TempDir out;
    int status = 0;
    const std::string log = Capture("cpack --config " + ShellQuote(Build + "/CPackConfig.cmake") +
                                        " -G DEB -B " + ShellQuote(out.Path()),
                                    status);
    ASSERT_EQ(status, 0) << log;
    const std::string deb = out.File("zandrel_1.0.278.286_" +
                                     Capture("dpkg --print-architecture | tr -d '\\n'", status) +
                                     ".deb");
    ASSERT_TRUE(PathExists(deb)) << log;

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

} // namespace
