// Wine keeps environment variables that start with QT_ away from Windows programs, so the test
// runner passes them as KTL_WINE_QT_… (tests/windows/wine_test.sh); a test program's entry puts
// them back before Qt starts. Nothing happens where no such variable exists.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

namespace ktl::test {

inline void adoptWineEnvironment()
{
    static const QString prefix = QStringLiteral("KTL_WINE_");
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(prefix + QStringLiteral("QT_")))
            qputenv(name.mid(prefix.size()).toUtf8().constData(), environment.value(name).toUtf8());
}

} // namespace ktl::test
