// SPDX-License-Identifier: GPL-3.0-or-later
// GTK's own buttons follow a real German locale (de_DE.UTF-8, generated on the machine), while
// figures keep the C locale's form.
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <libintl.h>

#include <gtest/gtest.h>

#include "MessagesLocale.h"

namespace {

// Runs a check of GTK's message catalog under a German LANG and puts the process back afterwards.
// SetUp skips when the locale is absent, otherwise saves and changes the environment; TearDown
// resets the message locale and replays what was saved, so later tests in the same process are
// unaffected.
class MessagesLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::setlocale(LC_MESSAGES, "de_DE.UTF-8"))
            GTEST_SKIP() << "the locale de_DE.UTF-8 is not generated (scripts/install-deps.sh)";
        // The call above was only a probe; the test must start from untranslated messages.
        std::setlocale(LC_MESSAGES, "C");
        // The test main's LANGUAGE=C would win over the locale.
        for (const char* name : {"LANG", "LANGUAGE"}) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, distinct from an empty one, so TearDown knows
            // to unset it again.
            Saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
        setenv("LANG", "de_DE.UTF-8", 1);
        unsetenv("LANGUAGE");
    }
    void TearDown() override
    {
        std::setlocale(LC_MESSAGES, "C");
        for (const auto& [name, value] : Saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};

TEST_F(MessagesLocale, GtksButtonsFollowLangAndFiguresStayC)
{
    if (std::getenv("LC_ALL") || std::getenv("LC_MESSAGES"))
        GTEST_SKIP() << "LC_ALL or LC_MESSAGES is set and would win over LANG";
    // Shows the label untranslated first, so the German text below can only come from the call in
    // between.
    ASSERT_STREQ(dgettext("gtk30", "_Cancel"), "_Cancel");
    FollowMessagesLocale();
    EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Abbrechen");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
}

} // namespace
