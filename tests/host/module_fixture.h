// The real application module in the engine layer, over the stand-in device library, with the
// presets kept in a folder of the test's own.
#pragma once

#include "devicelib_control.h"
#include "engine_fixture.h"

#include <QComboBox>
#include <QTemporaryDir>

namespace ktl::test {

class ModuleFixture : public EngineFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_appData.isValid());
        qputenv("APPDATA", m_appData.path().toUtf8());
        qunsetenv("KTL_SIMULATE");
        qunsetenv("KTL_SIMULATE_UNITS");
        qputenv("KTL_DEVICE_LIBRARY_DIR", KTL_DEVICELIB_DIR);
    }

    // The device library the module is about to open (the same file gives the same instance),
    // reset and fast.
    DevicelibControl &control()
    {
        if (!m_control) {
            m_control = std::make_unique<DevicelibControl>(KTL_DEVICELIB_PATH);
            m_control->reset();
            m_control->setStepMs(5);
        }
        return *m_control;
    }

    // The connection panel's unit selector.
    QComboBox *unitSelector() const
    {
        for (QComboBox *box : page()->findChildren<QComboBox *>())
            if (box->accessibleName() == "Unit")
                return box;
        return nullptr;
    }

    static std::string className(const QObject *object)
    {
        return object ? object->metaObject()->className() : "(none)";
    }

    QTemporaryDir m_appData;
    std::unique_ptr<DevicelibControl> m_control;
};

} // namespace ktl::test
