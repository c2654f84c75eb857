// The fixture of the page editor's dialog tests: a scratch folder with the editor's work and template
// folders, settings that make every run alike, and every message box answered (Yes where offered, else
// OK) with its text kept.
#pragma once

#include "TestSupport.h"

#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "output/OutputFormats.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QStringList>

namespace vtl::test {

class PageEditorFixture : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        AppSettings().DefaultTitleBackground = "#FFFFFF";
        AppSettings().DefaultTemplate.clear();
        AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
        AppSettings().BurnDefaults.TVFormat = 1;
        AppSettings().TemporaryFolder = path("tmp") + "/";
        QDir().mkpath(AppSettings().TemporaryFolder);
        context.WorkFolder = path("work");
        context.TemplatesFolder = path("Templates");
        QDir().mkpath(context.TemplatesFolder);
        context.TextFont = TPageDefaultFont{"DejaVu Sans", 28, clRed, fsBold};
        oldHandler = SetMessageHandler([this](const TMessageRequest &request) {
            messages << request.Text;
            return request.Buttons.testFlag(TMsgDlgBtn::mbYes) ? mrYes : mrOk;
        });
    }
    void TearDown() override
    {
        SetMessageHandler(oldHandler);
        AppSettings().TemporaryFolder.clear();
    }

    TPageEditorContext context;
    TMessageHandler oldHandler;
    QStringList messages;
};

} // namespace vtl::test
