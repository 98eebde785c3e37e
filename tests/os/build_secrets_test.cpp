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
    EXPECT_EQ(warnings.isEmpty(),
              !Os::BuildSecrets::controllerSaltsAreDevelopment() && !Os::BuildSecrets::mailgunIsDevelopment());
}
