#pragma once

#include "ZipReaders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace ziptest {

// A fresh folder per test: source files under "files/" (the base folder), the archive beside it.
class ZipTestFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("files")));
    }

    QString base() const { return m_dir.filePath(QStringLiteral("files")); }
    QString inBase(const QString& relative) const { return base() + u'/' + relative; }
    QString archive() const { return m_dir.filePath(QStringLiteral("out.zip")); }

    QString makeFile(const QString& relative, const QByteArray& data)
    {
        const QString path = inBase(relative);
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, data);
        return path;
    }

    QTemporaryDir m_dir;
};

}  // namespace ziptest
