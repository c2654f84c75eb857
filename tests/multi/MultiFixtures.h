// Fixtures of the multi-slideshow tests: slideshow projects of generated photos and the places of
// prepared videos inside the test's scratch folder.
#pragma once

#include "TestSupport.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "model/VanteloIO.h"
#include "multi/ZvtSlideshow.h"

#include <QDir>

namespace vtl::test {

class MultiTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        SetDefaultGlobalSettings();
        QDir().mkpath(path("videos"));
        QDir().mkpath(path("out"));
        places.VideosFolder = path("videos") + u'/';
        places.OutputFolder = path("out") + u'/';
    }
    void TearDown() override { SetDefaultGlobalSettings(); }

    // A project of photos (generated, one colour each) with its title, length and size.
    QString Project(const QString &name, int photos = 1, const QString &title = QString(), int length = 5,
                    int size = 3)
    {
        TVtlProjectContents contents;
        contents.Project.Title = title.isEmpty() ? name : title;
        contents.Project.SlideshowLength = length;
        contents.Project.SlideshowSizeAsDVD = size;
        QDir().mkpath(path(name));
        for (int i = 0; i < photos; ++i)
            contents.Frames << MakeJpeg(path(name), i, {320, 240}, QColor::fromHsv((i * 47) % 360, 200, 200));
        TVtlFrameRecords frames;
        const QString file = path(name + QStringLiteral(".vtl"));
        SaveVtlProjectFile(file, contents, frames, nullptr);
        return file;
    }

    TZvtPlaces places;
};

} // namespace vtl::test
