// SPDX-License-Identifier: GPL-3.0-or-later
// GTK translates its own buttons (Cancel, Open, Yes, No, Close) through the C library's message
// locale, which no one sets for it: wxWidgets keeps GTK from calling setlocale.
#pragma once

// Takes the message locale alone from the environment (LC_ALL, LC_MESSAGES, LANG). Numbers,
// character classes and sorting stay in the C locale, so figures keep their one form.
void FollowMessagesLocale();
