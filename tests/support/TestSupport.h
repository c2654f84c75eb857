// Small helpers shared by the tests: a scratch folder per test and whole-file reads and writes.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vtl::test {

// A fixture with a fresh scratch folder that is removed after the test.
class TempDirTest : public ::testing::Test
{
protected:
    void SetUp() override;
    // Absolute path of name inside the scratch folder.
    QString path(const QString &name) const;

    QTemporaryDir tempDir;
};

QByteArray readAll(const QString &path);
void writeAll(const QString &path, const QByteArray &data);

// A w x h frame picture: blue with a red top-left quarter, so turns and flips show.
QImage Picture(int w, int h);

} // namespace vtl::test
