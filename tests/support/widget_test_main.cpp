// GoogleTest entry for widget tests: a QApplication with the tool's own theme, so widgets are
// checked with the palette and fonts they run with. Offscreen unless the caller chose a platform,
// so that listing the tests at build time needs no display either.
#include "theme.h"
#include "wine_environment.h"

#include <QApplication>
#include <QThreadPool>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ktl::test::adoptWineEnvironment();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ktl::applyTheme(app);
    // Pool threads end as soon as their work is done. Otherwise they are ended only when the
    // application object goes, right before the leak check of a sanitizer build, and a thread
    // still ending then leaves its Qt thread data looking leaked.
    QThreadPool::globalInstance()->setExpiryTimeout(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
