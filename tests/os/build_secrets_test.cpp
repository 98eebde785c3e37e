/*
 * Checks how the build's values relate to one another, not what they are, so the tests hold
 * whichever values the build carries.
 */
#include "os/build_secrets.h"

#include <gtest/gtest.h>

TEST(BuildSecrets, SaltsAreFifteenBytes)
{
    EXPECT_EQ(Os::BuildSecrets::controllerSaltOne().size(), 15);
    EXPECT_EQ(Os::BuildSecrets::controllerSaltTwo().size(), 15);
    EXPECT_NE(Os::BuildSecrets::controllerSaltOne(), Os::BuildSecrets::controllerSaltTwo());
}

TEST(BuildSecrets, DevelopmentValuesAreAnnounced)
{
    const QStringList warnings = Os::BuildSecrets::developmentWarnings();
    // Either flag alone must produce a warning, and with neither set the list must be empty.
    EXPECT_EQ(warnings.isEmpty(),
              !Os::BuildSecrets::controllerSaltsAreDevelopment() && !Os::BuildSecrets::feedbackIsDevelopment());
}

TEST(BuildSecrets, FeedbackNeedsTheDeliveryAccountAndTheRecipient)
{
    // Checked in one direction only: feedback may be development while the mail account is not.
    if (Os::BuildSecrets::mailgunIsDevelopment()) {
        EXPECT_TRUE(Os::BuildSecrets::feedbackIsDevelopment());
    }
    if (!Os::BuildSecrets::feedbackIsDevelopment()) {
        EXPECT_FALSE(Os::BuildSecrets::feedbackRecipient().isEmpty());
        EXPECT_FALSE(Os::BuildSecrets::mailgunDomain().isEmpty());
    }
}
