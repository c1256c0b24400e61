// The theme's fonts, loaded from a folder beside the program where the system lacks them.
#include "theme.h"

#include <gtest/gtest.h>

using namespace ktl;

TEST(ThemeFonts, AFolderOfFontsAddsItsFamiliesAndAMissingOneNothing)
{
    const QStringList families = loadFontsFrom(QStringLiteral(KTL_TEST_FONT_DIR));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")))
        << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans Mono")))
        << families.join(", ").toStdString();
    EXPECT_TRUE(loadFontsFrom(QStringLiteral(KTL_TEST_FONT_DIR "/no-such-folder")).isEmpty());
}
