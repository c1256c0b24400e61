// The rig actions of the window: a rig saved from the connected units, compared with them row by
// row, written back unit by unit, and coordinated, over the fake device library; every file the
// tool asks for is answered by the test.
#include "main_page.h"

#include "air_inputs_panel.h"
#include "file_picker_fixture.h"
#include "frequency_model.h"
#include "main_window_fixture.h"
#include "page_dropdown.h"
#include "rig_actions.h"
#include "rig_coordinate_dialog.h"
#include "rig_overview_section.h"
#include "tv_channels_field.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTableWidget>

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

namespace ktl::test {
namespace {

using ::testing::HasSubstr;

UnitInfo unitWith(const std::string &uuid, const std::string &name, std::uint32_t serial,
                  const std::vector<std::uint32_t> &khz)
{
    UnitSettings s = sampleSettings(name, static_cast<int>(khz.size()), 470000, 608000);
    s.serial = serial;
    for (std::size_t i = 0; i < khz.size(); ++i) {
        s.channels[i].frequency = khz[i];
        s.channels[i].channelEnable = true;
    }
    return unitInfo(uuid, s);
}

std::vector<UnitInfo> rig()
{
    return {unitWith("U1", "Alpha", 1001, {500000, 523000}),
            unitWith("U2", "Bravo", 1002, {541000, 571000}),
            unitWith("U3", "Charlie", 1003, {593000})};
}

class RigActionsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        page = std::make_unique<MainPage>(*controller, *presets);
        page->resize(1100, 900);
        page->show();
        overview = page->findChild<RigOverviewSection *>("rigOverview");
        ASSERT_NE(overview, nullptr);
    }
    void destroyWidgets() override { page.reset(); }

    QString path(const QString &name) const { return folder.filePath(name); }
    QStringList states() const
    {
        QStringList texts;
        for (int i = 0; i < overview->rowCount(); ++i) {
            RigOverviewRow *row = overview->row(i);
            texts.append(QString::fromStdString(row->row().name) + ": " +
                         row->rigStateLabel()->text());
        }
        return texts;
    }
    // Confirms each written unit and lists the units with their new settings.
    void confirmWrites(std::vector<UnitInfo> &units)
    {
        for (std::size_t i = 0; i < fake.writeUnits.size(); ++i) {
            const WriteUnitArgs args = fake.writeUnits[i].args;
            for (UnitInfo &unit : units)
                if (unit.uuid == args.uuid) {
                    // What the unit reports of itself stays; what was sent is what it holds.
                    const UnitSettings before = *unit.settings;
                    unit.settings = args.settings;
                    unit.settings->serial = before.serial;
                    unit.settings->frequencyMin = before.frequencyMin;
                    unit.settings->frequencyMax = before.frequencyMax;
                    if (args.keepName)
                        unit.settings->name = before.name;
                    if (args.keepCharge)
                        unit.settings->charge = before.charge;
                }
            fake.answerWriteUnit({}, static_cast<int>(i));
        }
        for (std::size_t i = 0; i < fake.writeUnits.size(); ++i)
            deliver(WriteFinishedEvent{fake.writeUnits[i].args.uuid, true, ""}, units);
    }

    QTemporaryDir folder;
    std::unique_ptr<MainPage> page;
    RigOverviewSection *overview = nullptr;
};

TEST_F(RigActionsTest, SavedRigMatchesNamesAChangedUnitAndMatchesAgainAfterWriteRig)
{
    std::vector<UnitInfo> units = rig();
    start(units);
    ScopedFilePicker picker(path("show.json"));
    overview->actions()->saveRig();
    ASSERT_TRUE(QFile::exists(path("show.json")));
    ASSERT_NE(overview->actions()->rig(), nullptr);
    EXPECT_EQ(states(), (QStringList{"Alpha: matches", "Bravo: matches", "Charlie: matches"}));
    EXPECT_THAT(overview->summary()->text().toStdString(),
                HasSubstr("rig: 3 match (compared with show.json)"));
    // Unwritten edits that would end a match are said beside it, and the match is not counted.
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 5; });
    EXPECT_EQ(states(),
              (QStringList{"Alpha: matches until written", "Bravo: matches", "Charlie: matches"}));
    EXPECT_EQ(overview->row(0)->accessibleDescription(), "after the write: Delay (ms): 5 → 120");
    EXPECT_THAT(overview->summary()->text().toStdString(), HasSubstr("rig: 2 match, 1 differs"));
    controller->editor().update([](WorkingSettings &w) { w.delayMs = 120; });
    EXPECT_EQ(states().front(), "Alpha: matches");

    // Bravo is changed outside the window (its delay was 120 ms) and a frequency.
    units[1].settings->delayMs = 30;
    units[1].settings->channels[1].frequency = 575000;
    deliver(SettingsEvent{"U2", *units[1].settings}, units);
    EXPECT_EQ(states(),
              (QStringList{"Alpha: matches", "Bravo: differs: 2 settings", "Charlie: matches"}));
    RigOverviewRow *bravo = overview->row(1);
    // The tip lists them; a screen reader reads the same with the row.
    EXPECT_FALSE(bravo->toolTip().isEmpty());
    EXPECT_THAT(accessibleName(bravo).toStdString(), HasSubstr("rig: differs: 2 settings"));
    EXPECT_EQ(bravo->accessibleDescription(),
              "Delay (ms): 30 → 120; Channel 2: 575.000 MHz → 571.000 MHz");
    // The working copy is not touched by any of it.
    EXPECT_FALSE(controller->hasUnwrittenChanges());

    // Write rig sends Bravo alone, its own settings back; the result names it.
    {
        WriteReviewApprover approve;
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        overview->actions()->writeRig();
        ASSERT_EQ(fake.writeUnits.size(), 1u);
        EXPECT_EQ(fake.writeUnits[0].args.uuid, "U2");
        EXPECT_EQ(fake.writeUnits[0].args.settings.delayMs, 120);
        EXPECT_EQ(fake.writeUnits[0].args.settings.channels[1].frequency, 571000u);
        confirmWrites(units);
        ASSERT_TRUE(answer.waitForDialogs(1));
        EXPECT_EQ(answer.seen()[0].title, "Write complete");
        EXPECT_TRUE(answer.seen()[0].texts.contains("Bravo: saved and confirmed"))
            << answer.seen()[0].texts.join("|").toStdString();
    }
    EXPECT_EQ(states(), (QStringList{"Alpha: matches", "Bravo: matches", "Charlie: matches"}));
}

TEST_F(RigActionsTest, EntriesAndUnitsMissingFromEitherSideAreRowsAndNamedWhenWriting)
{
    std::vector<UnitInfo> units = rig();
    start(units);
    ScopedFilePicker picker(path("show.json"));
    overview->actions()->saveRig();
    // Charlie goes away; Delta, not in the rig, comes.
    units[2] = unitWith("U4", "Delta", 1004, {600000});
    deliver(DisconnectedEvent{"U3", "unplugged"}, units);
    EXPECT_EQ(states(), (QStringList{"Alpha: matches", "Bravo: matches", "Delta: not in the rig",
                                     "Charlie: not connected"}));
    EXPECT_EQ(overview->row(3)->findChild<QLabel *>("serial")->text(), "1003");
    EXPECT_THAT(overview->summary()->text().toStdString(),
                HasSubstr("3 units, no frequency conflict; rig: 2 match, 1 not connected, 1 not "
                          "in the rig"));
    // The row of a unit that is not connected selects nothing.
    QTest::mouseClick(overview->row(3), Qt::LeftButton);
    EXPECT_EQ(controller->roster().selectedKey(), std::optional<std::string>("U1"));

    // Nothing differs among the connected units: nothing is written, and the missing one is named.
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    overview->actions()->writeRig();
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_TRUE(fake.writeUnits.empty());
    EXPECT_EQ(answer.seen()[0].texts,
              (QStringList{"Write rig", "Charlie: not connected",
                           "Every connected unit of the rig matches it already; nothing was "
                           "written."}));
}

TEST_F(RigActionsTest, AFileThatIsNotARigFileOrHasUnusableEntriesIsNamed)
{
    start(rig());
    QFile bad(path("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(R"({"format": "morvel-ktl-presets", "version": 1})");
    bad.close();
    QFile refused(path("refused.json"));
    ASSERT_TRUE(refused.open(QIODevice::WriteOnly));
    refused.write(R"({"format": "morvel-ktl-rig", "version": 1, "units": [
        {"serial": 1001, "uuid": "U1", "name": "Alpha", "ktl": {}},
        {"uuid": "U2", "name": "Bravo", "ktl": {}}]})");
    refused.close();

    ScopedFilePicker picker(path("bad.json"));
    ModalAnswerer answer(ModalAnswerer::press("OK"));
    overview->actions()->openRig();
    ASSERT_TRUE(answer.waitForDialogs(1));
    EXPECT_EQ(answer.seen()[0].title, "Open rig");
    EXPECT_THAT(answer.seen()[0].texts.join("|").toStdString(), HasSubstr("bad.json"));
    EXPECT_EQ(overview->actions()->rig(), nullptr);

    // An unusable entry is named when the file is opened, and the rig cannot be written.
    picker.answer(path("refused.json"));
    overview->actions()->openRig();
    ASSERT_TRUE(answer.waitForDialogs(2));
    EXPECT_THAT(answer.seen()[1].texts.join("|").toStdString(), HasSubstr("serial"));
    ASSERT_NE(overview->actions()->rig(), nullptr);
    // The unit of the unusable entry says so, and why, rather than that it is not in the rig.
    EXPECT_EQ(states(), (QStringList{"Alpha: matches", "Bravo: rig entry 2 unusable",
                                     "Charlie: not in the rig"}));
    EXPECT_EQ(overview->row(1)->accessibleDescription(), "serial: missing");
    EXPECT_THAT(overview->row(1)->toolTip().toStdString(), HasSubstr("used:"));
    overview->actions()->writeRig();
    ASSERT_TRUE(answer.waitForDialogs(3));
    EXPECT_THAT(answer.seen()[2].texts.join("|").toStdString(),
                HasSubstr("Nothing was written: every entry of the rig file must be usable."));
    EXPECT_TRUE(fake.writeUnits.empty());
}

TEST_F(RigActionsTest, CoordinateShowsThePlanAndWriteRigWritesItClean)
{
    // Alpha's first channel is 100 kHz from Bravo's: one of them must move.
    std::vector<UnitInfo> units = {unitWith("U1", "Alpha", 1001, {500000, 523000}),
                                   unitWith("U2", "Bravo", 1002, {500100, 571000}),
                                   unitWith("U3", "Charlie", 1003, {593000})};
    start(units);
    QStringList planned;
    std::size_t moved = 0;
    {
        WriteReviewApprover approve;
        ModalAnswerer answer([&](QWidget *dialog) {
            if (auto *coordinate = qobject_cast<RigCoordinateDialog *>(dialog)) {
                const QTableWidget *table = coordinate->table();
                for (int r = 0; r < table->rowCount(); ++r)
                    planned.append(table->item(r, 0)->text() + " " + table->item(r, 1)->text());
                moved = coordinate->plan()->moved();
                QTest::mouseClick(buttonWithText(dialog, "Write rig"), Qt::LeftButton);
            } else {
                QTest::mouseClick(buttonWithText(dialog, "OK"), Qt::LeftButton);
            }
        });
        overview->actions()->coordinate();
        ASSERT_EQ(moved, 1u);
        ASSERT_EQ(planned.size(), 1);
        ASSERT_EQ(fake.writeUnits.size(), 1u);
        confirmWrites(units);
        ASSERT_TRUE(answer.waitForDialogs(2));
    }
    // Only the moved channel's unit was written, and the rig is clean now.
    EXPECT_THAT(overview->summary()->text().toStdString(),
                HasSubstr("3 units, no frequency conflict; rig: 3 match (compared with "
                          "coordination plan)"));
    EXPECT_EQ(planned[0].startsWith("Alpha 1") || planned[0].startsWith("Bravo 1"), true)
        << planned[0].toStdString();
}

// The coordination plans spares with the rig into the frequency model, a saved rig keeps the
// model's spares, and an opened one gives the model its own, naming those no longer clean.
TEST_F(RigActionsTest, SparesPlannedWithTheRigGoToTheModelAndTravelWithTheRigFile)
{
    start(rig());
    FrequencyModel &model = controller->frequencies();
    std::vector<std::uint32_t> planned;
    int shownAtFirst = -1;
    {
        ScopedFilePicker picker(path("plan.json"));
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *coordinate = qobject_cast<RigCoordinateDialog *>(dialog);
            ASSERT_NE(coordinate, nullptr);
            shownAtFirst = coordinate->spareCount()->value();
            EXPECT_EQ(accessibleName(coordinate->spareCount()), "Spares to plan");
            coordinate->spareCount()->setValue(3);
            planned = coordinate->spares();
            EXPECT_THAT(coordinate->spareSummary()->text().toStdString(), HasSubstr(" MHz"));
            QTest::mouseClick(buttonWithText(dialog, "Save rig…"), Qt::LeftButton);
        });
        overview->actions()->coordinate();
        ASSERT_TRUE(answer.waitForDialogs(1));
    }
    EXPECT_EQ(shownAtFirst, 0);
    ASSERT_EQ(planned.size(), 3u);
    EXPECT_EQ(model.spares(), planned);
    const auto fileSpares = [&](const QString &name) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const auto document = nlohmann::json::parse(file.readAll().toStdString());
        std::vector<std::uint32_t> kHz;
        for (const auto &spare : document["spares"])
            kHz.push_back(spare["frequency"].get<std::uint32_t>());
        return kHz;
    };
    EXPECT_EQ(fileSpares("plan.json"), planned);

    // Opened, the rig's spares are the model's; they are clean against the units.
    model.setSpares({});
    {
        ScopedFilePicker picker(path("plan.json"));
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        overview->actions()->openRig();
        EXPECT_EQ(answer.count(), 0);
    }
    EXPECT_EQ(model.spares(), planned);

    // A rig whose first spare is Alpha's first channel now: it is taken, and named.
    QFile file(path("plan.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(file.readAll().toStdString());
    file.close();
    document["spares"][0]["frequency"] = 500000;
    QFile stale(path("stale.json"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(QByteArray::fromStdString(document.dump(2)));
    stale.close();
    {
        ScopedFilePicker picker(path("stale.json"));
        ModalAnswerer answer(ModalAnswerer::press("OK"));
        overview->actions()->openRig();
        ASSERT_TRUE(answer.waitForDialogs(1));
        EXPECT_THAT(answer.seen()[0].texts.value(1).toStdString(),
                    HasSubstr("stale.json are kept; these are no longer clean"));
        EXPECT_EQ(answer.seen()[0].texts.value(2).toStdString(),
                  "Spare 500.000 MHz is no longer clean: 500.000 MHz, 0.000 MHz from this "
                  "spare (Alpha ch 1)");
    }
    EXPECT_EQ(model.spares().front(), 500000u);

    // "Save rig…" saves the model's spares.
    {
        ScopedFilePicker picker(path("saved.json"));
        overview->actions()->saveRig();
    }
    EXPECT_EQ(fileSpares("saved.json"), model.spares());
}

TEST_F(RigActionsTest, CoordinatePlansAgainAroundARangeAddedInItsPanel)
{
    start(rig()); // every channel clean where it is
    std::size_t movedBefore = 99;
    std::optional<RigEntryCoordination> plan;
    int rangesSecondTime = -1;
    {
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *coordinate = qobject_cast<RigCoordinateDialog *>(dialog);
            ASSERT_NE(coordinate, nullptr);
            if (rangesSecondTime < 0 && plan) {
                // Opened again: the range added the first time is there.
                rangesSecondTime = coordinate->airInputs()->rangeList()->count();
                QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton);
                return;
            }
            movedBefore = coordinate->plan()->moved();
            // Alpha's first channel (500 MHz) and Bravo's second (571 MHz) are in ranges now.
            QLineEdit *edit = coordinate->airInputs()->rangeEdit();
            for (const char *typed : {"499-501", "570.5-571.5"}) {
                edit->setFocus();
                QTest::keyClicks(edit, typed);
                QTest::keyClick(edit, Qt::Key_Return);
            }
            EXPECT_TRUE(coordinate->isVisible());
            plan = coordinate->plan();
            EXPECT_THAT(coordinate->summary()->text().toStdString(),
                        HasSubstr("Moves 2 of 5 enabled channels."));
            EXPECT_EQ(coordinate->table()->rowCount(), 2);
            QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton);
        });
        overview->actions()->coordinate();
        overview->actions()->coordinate();
        ASSERT_TRUE(answer.waitForDialogs(2));
    }
    EXPECT_EQ(movedBefore, 0u);
    ASSERT_TRUE(plan.has_value());
    ASSERT_EQ(plan->moved(), 2u);
    for (const auto &moves : plan->moves)
        for (const ChannelPlan &move : moves) {
            EXPECT_TRUE(move.oldKhz == 500000 || move.oldKhz == 571000) << move.oldKhz;
            EXPECT_FALSE(move.newKhz >= 499000 && move.newKhz <= 501000) << move.newKhz;
            EXPECT_FALSE(move.newKhz >= 570500 && move.newKhz <= 571500) << move.newKhz;
        }
    EXPECT_EQ(rangesSecondTime, 2);
    // Cancel drops the plan: nothing is written.
    EXPECT_TRUE(fake.writeUnits.empty());
}

// TV channels typed in the coordination are planned around before anything is saved, the rig
// keeps them, and a rig opened with channels of another table is named and changes nothing.
TEST_F(RigActionsTest, TvChannelsAreCoordinatedAroundSavedAndOpenedWithTheRig)
{
    start(rig()); // every channel clean where it is
    ScopedFilePicker picker(path("tv.json"));
    std::optional<RigEntryCoordination> plan;
    bool stayedOpen = false;
    QStringList shownLater;
    std::vector<DialogSeen> infos;
    {
        ModalAnswerer answer([&](QWidget *dialog) {
            auto *coordinate = qobject_cast<RigCoordinateDialog *>(dialog);
            if (!coordinate) {
                infos.push_back(dialogSeen(dialog));
                QTest::mouseClick(buttonWithText(dialog, "OK"), Qt::LeftButton);
                return;
            }
            TvChannelsField *tv = coordinate->airInputs()->tvChannels();
            if (plan) { // opened again after the rig files
                shownLater = {tv->region()->currentText(), tv->edit()->text()};
                QTest::mouseClick(buttonWithText(dialog, "Cancel"), Qt::LeftButton);
                return;
            }
            // us 19 is 500-506 MHz, where Alpha's first channel is; it is typed, not yet taken.
            tv->edit()->setFocus();
            QTest::keyClicks(tv->edit(), "19");
            QAbstractButton *save = buttonWithText(dialog, "Save rig\u2026");
            save->click();
            stayedOpen = coordinate->isVisible();
            plan = coordinate->plan();
            save->click();
        });
        overview->actions()->coordinate();
        ASSERT_TRUE(stayedOpen);
        ASSERT_TRUE(plan.has_value());
        ASSERT_EQ(plan->moved(), 1u);
        for (const auto &moves : plan->moves)
            for (const ChannelPlan &move : moves) {
                EXPECT_EQ(move.oldKhz, 500000u);
                EXPECT_FALSE(move.newKhz >= 500000 && move.newKhz <= 506000) << move.newKhz;
            }
        QFile saved(path("tv.json"));
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        auto json = nlohmann::ordered_json::parse(saved.readAll().toStdString());
        EXPECT_EQ(json["tv"],
                  nlohmann::ordered_json::parse(R"({"region": "us", "channels": [19]})"));

        // The same rig with channels of the eu table.
        json["tv"] = nlohmann::ordered_json::parse(R"({"region": "eu", "channels": [30]})");
        QFile eu(path("eu.json"));
        ASSERT_TRUE(eu.open(QIODevice::WriteOnly));
        eu.write(QByteArray::fromStdString(json.dump(2)));
        eu.close();
        picker.answer(path("eu.json"));
        overview->actions()->openRig();
        overview->actions()->coordinate();
        ASSERT_TRUE(answer.waitForDialogs(3));
    }
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].title, "Open rig");
    EXPECT_THAT(infos[0].texts.join("|").toStdString(),
                HasSubstr("The TV channels 19 of the us table and 30 of the eu table cannot be "
                          "excluded together"));
    EXPECT_THAT(infos[0].texts.join("|").toStdString(),
                HasSubstr("The rig's TV channels 30 (eu) are not kept out of"));
    EXPECT_EQ(shownLater, (QStringList{"US (6 MHz, channels 14\u201336)", "19"}));
}

} // namespace
} // namespace ktl::test
