// The main dialog as a user first sees it.
#include "UiTestSupport.h"

TEST_F(DialogTest, TitleCarriesVersionAndStatus)
{
    EXPECT_EQ(dialog->GetTitle(), wxString("ZANDREL 1.0.278.286 Alpha"));
}
