// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program in the user's language: the refused second start says so in German under
// LANGUAGE=de with only the C locale, and in the English of its own texts under LANGUAGE=C.
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "ProgramProcess.h"
#include "TempDir.h"
#include "XWindows.h"

using namespace std::chrono_literals;

namespace {

// The variables a program started meanwhile inherits; the old values come back at the end.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const std::map<std::string, std::string>& values)
    {
        for (const auto& [name, value] : values) {
            const char* old = std::getenv(name.c_str());
            Saved_.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, old] : Saved_) {
            if (old)
                setenv(name.c_str(), old->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::map<std::string, std::optional<std::string>> Saved_;
};

struct StartCase {
    const char* Title;
    std::map<std::string, std::string> Environment;
    const char* BoxTitle;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.Title;
}

class StartupLanguage : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartupLanguage, SecondStartSaysSoInTheUsersLanguage)
{
    XWindows x;
    ASSERT_TRUE(x.Ok()) << "no X server in DISPLAY";
    TempDir home, folder, logs;
    const ScopedEnvironment language(GetParam().Environment);
    ProgramProcess first(ZandrelProgram(), folder.Path(), home.Path(), logs.File("first"));
    // The title is the program's name and release in every language.
    ASSERT_NE(x.WaitForWindow(first.Pid(), "ZANDREL 1.0.278.286 Alpha", 20s), 0u)
        << ReadBytes(logs.File("first"));

    ProgramProcess second(ZandrelProgram(), folder.Path(), home.Path(), logs.File("second"));
    EXPECT_NE(x.WaitForWindow(second.Pid(), GetParam().BoxTitle, 20s), 0u)
        << ReadBytes(logs.File("second"));
    EXPECT_EQ(ReadBytes(logs.File("second")), "") << "no warning of a missing locale";
}

const StartCase StartCases[] = {
    {"GermanUnderTheCLocale", {{"LANGUAGE", "de"}, {"LANG", "C.UTF-8"}}, "Fehler"},
    {"EnglishForC", {{"LANGUAGE", "C"}, {"LANG", "C.UTF-8"}}, "Error"},
};

INSTANTIATE_TEST_SUITE_P(Languages, StartupLanguage, ::testing::ValuesIn(StartCases),
                         [](const auto& info) { return std::string(info.param.Title); });

} // namespace
