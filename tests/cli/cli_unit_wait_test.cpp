// The wait for a named unit, in process over the stand-in library: a unit named by its uuid or
// serial number is taken as soon as its settings are known, while a name or a list number needs
// the whole list to be complete.
#include "cli_interrupt.h"
#include "cli_run_fixture.h"
#include "cli_session.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gmock/gmock.h>

#include <sstream>

using namespace ktl;
using namespace ktl::test;
using ::testing::HasSubstr;

namespace {

class CliUnitWait : public CliRunTest {
protected:
    void SetUp() override
    {
        CliRunTest::SetUp();
        control.connect("KTL-T-1", "Alpha", 8, 470000, 698000);
    }
};

} // namespace

TEST_F(CliUnitWait, AUnitNamedForGoodIsTakenWhileTheListKeepsChanging)
{
    ASSERT_EQ(run({"units", "--json"}), kExitDone) << err.str();
    const QJsonArray units =
        QJsonDocument::fromJson(QByteArray::fromStdString(out.str()))["units"].toArray();
    ASSERT_EQ(units.size(), 1);
    const QString serial = QString::number(units[0]["serial"].toInteger());

    // Another unit plugged in again and again: the list never stays the same for a second.
    QTimer replug;
    replug.callOnTimeout([this] { control.connect("KTL-T-9", "Busy", 2, 470000, 698000); });
    replug.start(100);

    constexpr int kTimeoutMs = 20'000;
    for (const QString &named : {QString("KTL-T-1"), serial}) {
        SCOPED_TRACE(named.toStdString());
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(run({"read", named, "--json", "--timeout", "20"}), kExitDone) << err.str();
        EXPECT_THAT(out.str(), HasSubstr("\"delayMs\": "));
        // Taken without waiting for the list: long before the timeout.
        EXPECT_LT(elapsed.elapsed(), kTimeoutMs / 2);
    }
    for (const char *named : {"Alpha", "1"}) {
        SCOPED_TRACE(named);
        EXPECT_EQ(run({"read", named, "--timeout", "1.5"}), kExitFailed);
        EXPECT_THAT(err.str(), HasSubstr("The unit list had not settled within 1.5 s: "));
        EXPECT_EQ(out.str(), "");
    }
}
