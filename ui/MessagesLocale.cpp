// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessagesLocale.h"

#include <clocale>

void FollowMessagesLocale()
{
    // A locale that is not installed leaves the C one: English buttons, as before.
    std::setlocale(LC_MESSAGES, "");
}
