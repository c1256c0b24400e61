// Reading the small files under fixtures/ and the files the tests write.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace ktl::test {

inline QString fixturePath(const char *name)
{
    return QStringLiteral(KTL_PRESETS_FIXTURES "/") + QLatin1String(name);
}

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return {};
    }
    return file.readAll();
}

inline std::string readText(const QString &path) { return readBytes(path).toStdString(); }

} // namespace ktl::test
