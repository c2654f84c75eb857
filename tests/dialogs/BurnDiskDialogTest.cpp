// The burn wizard window driven offscreen: the format list with its headings, the settings of a
// format and the custom codecs, the output kinds with their browse dialogs and checks, the job run to
// the completion page, cancelling a running conversion, and mode 2 starting its job from page 2.
#include "../output/BurnDiskTestSupport.h"
#include "DialogTestSupport.h"
#include "FileDialogAnswer.h"
#include "dialogs/BurnCompletionPage.h"
#include "dialogs/BurnDestinationPage.h"
#include "dialogs/BurnDiskWizard.h"
#include "dialogs/BurnFormatPage.h"
#include "dialogs/BurnGenerationPage.h"
#include "dialogs/BurnOptionsDialog.h"
#include "dialogs/BurnSettingsPage.h"
#include "dialogs/FindBurnerProgress.h"
#include "dialogs/ImageObjectDialogs.h"
#include "dialogs/PreviewConversionDialog.h"
#include "dialogs/PreviewVideoDialog.h"
#include "dialogs/TestSlideshowDialog.h"
#include "dialogs/TitlePageEditor.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "output/BurnEstimates.h"
#include "output/BurnJobLog.h"
#include "output/BurnRequest.h"
#include "output/BurnRunState.h"
#include "output/BurnWorkFolders.h"
#include "output/ConversionPreview.h"
#include "output/CreationJob.h"
#include "output/DVDAuthor.h"
#include "output/MailProgram.h"
#include "output/OutputFormats.h"
#include "pages/PageRenderHost.h"
#include "pages/PageServices.h"
#include "pages/widgets/PageEditFrame.h"
#include "pages/widgets/PageObjectControls.h"
#include "utility/FileRoutine.h"
#include "utility/widgets/LinkLabel.h"
#include "utility/widgets/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMovie>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>

using namespace vtl;
using namespace vtl::test;

namespace {

class TFakeBrowser : public TBurnWizardBrowser
{
public:
    QString Folder;
    QString File;
    QStringList Filters;
    QStringList Captions;
    bool SelectFolder(QWidget *, const QString &caption, const QString &, QString &folder) override
    {
        Captions << caption;
        folder = Folder;
        return !Folder.isEmpty();
    }
    bool SaveFile(QWidget *, const QString &filter, const QString &, QString &file) override
    {
        Filters << filter;
        file = File;
        return !File.isEmpty();
    }
};

// A host whose videos draw title pages as the program does.
class TPageHost : public TFakeHost
{
public:
    std::unique_ptr<TVideoRenderHost> CreateRenderHost() override
    {
        return std::make_unique<TPageRenderHost>();
    }
};

// Runs action on the modal dialog of type T once it is shown (it may come after other dialogs).
template <class T> void WhenShown(std::function<void(T &)> action)
{
    auto *timer = new QTimer;
    auto tries = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, action] {
        auto *dialog = dynamic_cast<T *>(QApplication::activeModalWidget());
        if (!dialog && --*tries > 0)
            return;
        timer->stop();
        timer->deleteLater();
        if (!dialog) {
            CloseUnexpectedModal();
            return;
        }
        const TModalCloser closer(dialog, TModalClose::AfterFatalFailure);
        action(*dialog);
    });
    timer->start(10);
}

// The row of a format's stored number, of a heading's text, or "-" the first separator.
bool IsFormatRow(const QListWidgetItem &item, const QString &row)
{
    switch (item.data(TBurnFormatPage::ItemKindRole).value<TFormatListItemKind>()) {
    case TFormatListItemKind::Format:
        return QString::number(SlideshowFormatCode(
                   item.data(TBurnFormatPage::FormatRole).value<TSlideshowFormat>())) == row;
    case TFormatListItemKind::Separator:
        return row == "-";
    case TFormatListItemKind::Heading:
        break;
    }
    return item.text() == row;
}

class BurnDiskDialogTest : public BurnDiskTest
{
protected:
    void SetUp() override
    {
        BurnDiskTest::SetUp();
        QDir().mkpath(path("out"));
        AppSettings().BurnDefaults.DefaultOutputFolder = path("out") + u'/';
        AppSettings().BurnDefaults.TVFormat = 1;
        host.FreeBytes = std::int64_t(1) << 40;
        // This machine has no burner: the question about it is asked only where a test wants it.
        AppSettings().StarBurnSettings.ShowNoBurnerWarning = false;
    }
    // The file drive's disc holds an earlier image named "OLDSHOW".
    [[nodiscard]] bool PutDataOnTheDisc()
    {
        QDir().mkpath(path("content"));
        writeAll(path("content/a.txt"), "a");
        return RunProcess(QStringLiteral("genisoimage"),
                          {QStringLiteral("-quiet"), QStringLiteral("-V"), QStringLiteral("OLDSHOW"),
                           QStringLiteral("-o"), path("disc.iso"), path("content")},
                          CaptureOptions(60000))
                   .ExitCode == 0;
    }
    void TearDown() override
    {
        jobsEnded.reset();
        wizard.reset();
        MailProgram.clear();
        DVDAuthorProgram.clear();
        DefaultViewerProgram = QStringLiteral("xdg-open");
        MediaPlayerProgram.clear();
        BurnDiskTest::TearDown();
    }

    // A wizard over two stills with a tone (or its own project and count of stills), shown on the page
    // of its mode.
    TdlgBurnDisk &Open(TBurnJobMode mode = TBurnJobMode::Project,
                       const TVtlProject &project = ShortShowProject(), int stills = 2)
    {
        if (frames.size() != stills) {
            frames.clear();
            for (int i = 0; i < stills; ++i)
                frames << Photo(QStringLiteral("%1.jpg").arg(QChar(u'a' + i)), i + 1);
            tone = path("tone.wav");
            writeToneWav(tone, 2.0);
        }
        wizard = std::make_unique<TdlgBurnDisk>(nullptr, wizardHost, &browser);
        EXPECT_TRUE(wizard->Job().PrepareDialog(JobSetupOf(mode, QStringLiteral("Burning project: x"),
                                                           TTVFormat::PAL, 4, {}, 1, {}, {tone}, &records,
                                                           frames, project, QStringLiteral("Trip"))));
        jobsEnded = std::make_unique<QSignalSpy>(wizard.get(), &TdlgBurnDisk::JobEnded);
        wizard->show();
        return *wizard;
    }

    // Selects the list row of an item text ("8", "Video Files").
    void SelectRow(const QString &row)
    {
        for (int i = 0; i < wizard->FormatPage().cmbOutputFormat_->count(); ++i)
            if (IsFormatRow(*wizard->FormatPage().cmbOutputFormat_->item(i), row)) {
                wizard->FormatPage().cmbOutputFormat_->setCurrentRow(i);
                return;
            }
        ADD_FAILURE() << "no row " << row.toStdString();
    }

    // From the first page with the default format to the destination page, saving to output.
    bool ToSaveDestination(TdlgBurnDisk &w, const QString &output)
    {
        w.FormatPage().btnNext1->click();
        w.SettingsPage().btnNext2->click();
        if (w.ActivePage() != TWizardPage::wpDestination)
            return false;
        w.DestinationPage().rdbSaveToFile->click();
        w.DestinationPage().edtOutputFile->setText(output);
        return true;
    }

    // From the settings page "Finish" saves to output; the job runs to the completion page.
    void SaveFromSettingsPage(TdlgBurnDisk &w, const QString &output)
    {
        w.SettingsPage().btnNext2->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
        w.DestinationPage().rdbSaveToFile->click();
        w.DestinationPage().edtOutputFile->setText(output);
        w.DestinationPage().btnFinish3->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
        ASSERT_TRUE(WaitForJob());
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
    }

    // Waits until the job started on page 4 has ended.
    [[nodiscard]] bool WaitForJob(int timeoutMs = 180000)
    {
        if (jobsEnded->isEmpty() && !jobsEnded->wait(timeoutMs))
            return false;
        jobsEnded->clear();
        return true;
    }

    TPageHost pageHost; // for the tests whose videos hold title pages
    TBurnWizardHost *wizardHost = &host;
    TRecordingWizardServices services;
    TScopedWizardServices installed{&services};
    TFakeBrowser browser;
    TVtlFrameRecords records;
    QStringList frames;
    QString tone;
    std::unique_ptr<TdlgBurnDisk> wizard;
    std::unique_ptr<QSignalSpy> jobsEnded;
};

TEST_F(BurnDiskDialogTest, FormatListWithHeadingsAndTheFormatPanel)
{
    TdlgBurnDisk &w = Open();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpFormat);
    EXPECT_EQ(w.windowTitle(), "Slideshow Burn Wizard - Step 1 of 3");
    ASSERT_EQ(w.FormatPage().cmbOutputFormat_->count(), FormatListItems().size());
    // Each item carries its format and its kind, and shows the list's text.
    for (int i = 0; i < w.FormatPage().cmbOutputFormat_->count(); ++i) {
        const QListWidgetItem &item = *w.FormatPage().cmbOutputFormat_->item(i);
        const TFormatListItem &entry = FormatListItems().at(i);
        EXPECT_EQ(item.data(TBurnFormatPage::FormatRole).value<TSlideshowFormat>(), entry.Format) << i;
        EXPECT_EQ(item.data(TBurnFormatPage::ItemKindRole).value<TFormatListItemKind>(), entry.Kind) << i;
        EXPECT_EQ(item.text(), entry.Text()) << i;
    }
    EXPECT_EQ(w.GetFormatListFormat(), TSlideshowFormat::DVD);
    EXPECT_EQ(w.FormatPage().cmbOutputFormat_->currentItem()->text(), "DVD Format (for DVD players)");
    EXPECT_EQ(w.FormatPage().lblFormat->text(), "DVD Movie Format");
    EXPECT_FALSE(w.FormatPage().grpFormat->isHidden());

    // A heading or a separator plus "Next": the page stays with its message.
    for (const char *row : {"CD Formats", "-"}) {
        SCOPED_TRACE(row);
        Boxes.clear();
        SelectRow(QString::fromLatin1(row));
        EXPECT_EQ(w.GetFormatListFormat(), TSlideshowFormat::None);
        EXPECT_TRUE(w.FormatPage().grpFormat->isHidden());
        w.FormatPage().btnNext1->click();
        EXPECT_EQ(w.ActivePage(), TWizardPage::wpFormat);
        ASSERT_EQ(Boxes.size(), 1);
        EXPECT_EQ(Boxes.at(0), "You need to select a Slideshow Format to proceed.");
    }

    SelectRow("100");
    EXPECT_FALSE(w.FormatPage().grpFormat->isHidden());
    EXPECT_EQ(w.FormatPage().lblFormat->text(), "Adobe Acrobat (PDF) Format");
    EXPECT_EQ(w.FormatPage().lblusabledisks->text(), "All CD and DVD discs");
    EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), TSlideshowFormat::PDF);
    EXPECT_TRUE(w.Job().Folders().GetOutputChanged());
    w.FormatPage().btnNext1->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    EXPECT_EQ(w.windowTitle(), "Slideshow Burn Wizard - Step 2 of 3");
    w.SettingsPage().btnPrevious2->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpFormat);
}

// "Next" on a Video CD format keeps the size estimate the main window shows: the VCD size for the
// VCD format, the SVCD size for the SVCD format; other formats leave it as it is.
TEST_F(BurnDiskDialogTest, NextOnAVideoCDFormatKeepsTheMainWindowsSizeEstimate)
{
    const struct
    {
        const char *Row;
        bool Before;
        bool After;
    } cases[] = {{"0", false, true}, {"1", true, false}, {"4", true, true}, {"4", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Row);
        AppSettings().ShowEstimatedVCDSize = c.Before;
        TdlgBurnDisk &w = Open();
        SelectRow(QString::fromLatin1(c.Row));
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(AppSettings().ShowEstimatedVCDSize, c.After);
        wizard.reset();
    }
}

// A Video CD format whose outside tools cannot be found keeps the format page with its message, before
// any job starts.
TEST_F(BurnDiskDialogTest, AVideoCDFormatWithoutItsToolsStaysOnTheFormatPage)
{
    TdlgBurnDisk &w = Open();
    const QByteArray systemPath = qgetenv("PATH");
    const auto restore = qScopeGuard([&] { qputenv("PATH", systemPath); });
    QDir().mkpath(path("no-tools"));
    qputenv("PATH", path("no-tools").toLocal8Bit());
    SelectRow(QStringLiteral("0"));
    Boxes.clear();
    w.FormatPage().btnNext1->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpFormat);
    EXPECT_EQ(Boxes,
              QStringList{QStringLiteral("The video template that is required for creating this format "
                                         "could not be found.  Please reinstall DVD Vantelo")});
    wizard.reset();
}

// The first wizard keeps the output folder it offers (in the user's videos folder) as the user's;
// a chosen folder stays.
TEST_F(BurnDiskDialogTest, TheFirstWizardKeepsTheOutputFolderItOffers)
{
    AppSettings().BurnDefaults.DefaultOutputFolder.clear();
    const QString offered = SlideshowOutputFolder(AppSettings().BurnDefaults);
    ASSERT_TRUE(offered.endsWith(QStringLiteral("/Slideshows/"))) << offered.toStdString();
    TdlgBurnDisk &w = Open();
    EXPECT_EQ(AppSettings().BurnDefaults.DefaultOutputFolder, offered);
    EXPECT_TRUE(w.Job().Request().Pages().OutputFile.startsWith(offered));
    wizard.reset();

    AppSettings().BurnDefaults.DefaultOutputFolder = path("chosen") + u'/';
    Open();
    EXPECT_EQ(AppSettings().BurnDefaults.DefaultOutputFolder, path("chosen") + u'/');
}

// A display time beyond what the estimates take, put in the frame table directly (the readers bound
// those of files): the error stops at the wizard with one box, and the wizard stays open.
TEST_F(BurnDiskDialogTest, AnErrorWhileTheWizardOpensShowsOneBoxAndKeepsItOpen)
{
    frames = {Photo(QStringLiteral("a.jpg"), 1), Photo(QStringLiteral("b.jpg"), 2)};
    tone = path("tone.wav");
    writeToneWav(tone, 2.0);
    records.SetDisplayTime(frames.at(1), 40000);
    TdlgBurnDisk &w = Open();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpFormat);
    EXPECT_EQ(Boxes, QStringList{QStringLiteral("Unexpected Image Display Time: 40000")});
    w.FormatPage().btnCancel1->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(BurnDiskDialogTest, CancelEscAndCloseEndWithCancelled)
{
    struct TCase
    {
        const char *Name;
        TWizardPage Page;
        std::function<void(TdlgBurnDisk &)> Act;
    };
    const TCase cases[] = {
        {"Cancel on page 1", TWizardPage::wpFormat,
         [](TdlgBurnDisk &w) { w.FormatPage().btnCancel1->click(); }},
        {"Cancel on page 2", TWizardPage::wpSettings,
         [](TdlgBurnDisk &w) { w.SettingsPage().btnCancel2->click(); }},
        {"Cancel on page 3", TWizardPage::wpDestination,
         [](TdlgBurnDisk &w) { w.DestinationPage().btnCancel3->click(); }},
        {"Esc on page 2", TWizardPage::wpSettings,
         [](TdlgBurnDisk &w) { QTest::keyClick(&w, Qt::Key_Escape); }},
        {"close box on page 3", TWizardPage::wpDestination, [](TdlgBurnDisk &w) { w.close(); }},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TdlgBurnDisk &w = Open();
        w.ShowPage(c.Page);
        c.Act(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), mrCancel);
    }
}

// Enter, pressed where the page's focus is, presses the button the shown page offers: "Next" on the
// first and the second page ("Step 2 of 3"), "Finish" on the destination page (which answers an empty
// destination with its box), and "Next" again once the first page is shown anew.
TEST_F(BurnDiskDialogTest, EnterPressesTheShownPagesButton)
{
    TdlgBurnDisk &w = Open();
    const auto pressEnter = [&w] {
        QWidget *focus = w.focusWidget();
        QTest::keyClick(focus ? focus : static_cast<QWidget *>(&w), Qt::Key_Return);
    };
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpFormat);
    pressEnter();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Slideshow Burn Wizard - Step 2 of 3"));
    pressEnter();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    // Pressed in the settings page's own controls too.
    w.DestinationPage().btnPrevious3->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    for (QWidget *control :
         std::initializer_list<QWidget *>{w.SettingsPage().cmbOutputQuality, w.SettingsPage().btnTVFormat}) {
        control->setFocus();
        QTest::keyClick(control, Qt::Key_Return);
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination) << control->objectName().toStdString();
        w.DestinationPage().btnPrevious3->click();
    }
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbSaveToFile->click();
    w.DestinationPage().edtOutputFile->clear();
    w.DestinationPage().edtOutputFile->setFocus();
    Boxes.clear();
    pressEnter();
    EXPECT_EQ(Boxes,
              QStringList{QStringLiteral("You have specified the option to output to a file or folder, "
                                         "but have not specified one.")});
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().btnPrevious3->click();
    w.SettingsPage().btnPrevious2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpFormat);
    pressEnter();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpSettings);
}

// "Other Video File" with no video file format chosen before, whether saved as the last format or
// picked in the list of a fresh setup, starts at VCD Compliant MPEG.
TEST_F(BurnDiskDialogTest, SavedOtherVideoFileStartsAtVCDCompliantMPEG)
{
    for (const bool saved : {true, false}) {
        SCOPED_TRACE(saved);
        services.Tips.clear();
        AppSettings().BurnDefaults.VCDFormat =
            SlideshowFormatCode(saved ? TSlideshowFormat::OtherVideoFile : TSlideshowFormat::DVD);
        TdlgBurnDisk &w = Open();
        if (!saved)
            SelectRow("8");
        EXPECT_TRUE(w.IsOtherVideoFileSelected());
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        EXPECT_EQ(services.Tips, QList<int>{20});
        EXPECT_EQ(w.SettingsPage().cmbVideoFileFormat->currentText(), "VCD Compliant MPEG");
        EXPECT_EQ(w.GetVideoFileFormat(), TSlideshowFormat::VCDMPEG);
        EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), TSlideshowFormat::VCDMPEG);
        EXPECT_EQ(w.SettingsPage().cmbVideoFileCodec->currentText(), "MPEG-1");
    }
}

TEST_F(BurnDiskDialogTest, SettingsPageShowsWhatTheFormatUses)
{
    struct TCase
    {
        const char *Row;
        bool VideoFile, YouTube, PC, PDF, PaperSize, TV, Quality;
    };
    const TCase cases[] = {
        {"4", false, false, false, false, false, true, true},
        {"5", false, false, true, false, false, false, false},
        {"7", false, true, false, false, false, false, true},
        {"8", true, false, false, false, false, true, true},
        {"100", false, false, false, true, true, false, false},
        {"101", false, false, false, true, false, false, false},
    };
    TdlgBurnDisk &w = Open();
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Row);
        Boxes.clear();
        w.ShowPage(TWizardPage::wpFormat);
        SelectRow(QString::fromLatin1(c.Row));
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        EXPECT_EQ(!w.SettingsPage().pnlVideoFileOptions->isHidden(), c.VideoFile);
        EXPECT_EQ(!w.SettingsPage().cmbYouTubeSize->isHidden(), c.YouTube);
        EXPECT_EQ(!w.SettingsPage().pnlImageSSOptions->isHidden(), c.PC);
        EXPECT_EQ(!w.SettingsPage().pnlPDFOptions->isHidden(), c.PDF);
        EXPECT_EQ(w.SettingsPage().cmbPDFPaperSize->isEnabled(), c.PaperSize);
        EXPECT_EQ(w.SettingsPage().btnTVFormat->isEnabled(), c.TV);
        EXPECT_EQ(w.SettingsPage().cmbOutputQuality->isEnabled(), c.Quality);
        EXPECT_EQ(w.SettingsPage().lblDisplayOptions->isEnabled(), c.TV || c.Quality);
    }
    // The TV format as its name.
    EXPECT_EQ(w.SettingsPage().edtTVFormat->text(), GetTVFormatName(TTVFormat::PAL));
    // The navigation toolbar is offered only with manual advance.
    w.ShowPage(TWizardPage::wpFormat);
    SelectRow("5");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().chkImageSSManualAdvance->setChecked(false);
    EXPECT_FALSE(w.SettingsPage().chkImageSSNavToolbar->isEnabled());
    w.SettingsPage().chkImageSSManualAdvance->setChecked(true);
    EXPECT_TRUE(w.SettingsPage().chkImageSSNavToolbar->isEnabled());
}

TEST_F(BurnDiskDialogTest, CustomCodecsAndTheVideoFileFormats)
{
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);

    // A compliant format sets its codec and size and locks both.
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(2);
    EXPECT_EQ(w.GetVideoFileFormat(), TSlideshowFormat::DVDMPEG);
    EXPECT_EQ(w.SettingsPage().cmbVideoFileCodec->currentText(), "MPEG-2");
    EXPECT_EQ(w.SettingsPage().spnVideoFileCustomX->Value(), 720);
    EXPECT_EQ(w.SettingsPage().spnVideoFileCustomY->Value(), 576); // PAL
    EXPECT_FALSE(w.SettingsPage().cmbVideoFileCodec->isEnabled());
    EXPECT_FALSE(w.SettingsPage().spnVideoFileCustomX->isEnabled());

    // "Custom Format..." with "WMV 9 (Advanced)" is format 28: sizes free, a .wmv file.
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(5);
    w.SettingsPage().cmbVideoFileCodec->setCurrentIndex(13);
    EXPECT_EQ(w.GetVideoFileFormat(), TSlideshowFormat::WMV9Advanced);
    EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), TSlideshowFormat::WMV9Advanced);
    EXPECT_TRUE(w.SettingsPage().cmbVideoFileCodec->isEnabled());
    EXPECT_TRUE(w.SettingsPage().spnVideoFileCustomX->isEnabled());
    w.SettingsPage().spnVideoFileCustomX->SetValue(400);
    w.SettingsPage().spnVideoFileCustomY->SetValue(300);
    Boxes.clear();
    w.SettingsPage().btnNext2->click();
    EXPECT_TRUE(Boxes.isEmpty());
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(w.DestinationPage().lblSaveToFile->text(), "Filename:");
    EXPECT_EQ(w.DestinationPage().rdbSaveToFile->text(), "Save to Video file");
    EXPECT_TRUE(w.DestinationPage().edtOutputFile->text().endsWith(".wmv"))
        << w.DestinationPage().edtOutputFile->text().toStdString();
    EXPECT_EQ(w.Job().Request().GetOutputVideoSize(), QSize(400, 300));

    // Every codec of the custom list gives its own format.
    using F = TSlideshowFormat;
    const F codecFormats[] = {F::MPEG1,      F::MPEG2,    F::MPEG4,        F::AVIDivX,     F::AVIXviD,
                              F::AVICinepak, F::AVIIndeo, F::AVIMicrosoft, F::AVIRLE,      F::AVIUncompressed,
                              F::WMV7,       F::WMV8,     F::WMV9,         F::WMV9Advanced};
    w.DestinationPage().btnPrevious3->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    ASSERT_EQ(w.SettingsPage().cmbVideoFileCodec->count(), int(std::size(codecFormats)));
    for (int codec = 0; codec < w.SettingsPage().cmbVideoFileCodec->count(); ++codec) {
        w.SettingsPage().cmbVideoFileCodec->setCurrentIndex(codec);
        EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), codecFormats[codec]) << codec;
        EXPECT_TRUE(MatchesOutputFileMask(w.DestinationPage().edtOutputFile->text(), codecFormats[codec]))
            << codec;
    }
}

// The custom codec list offers only codecs this system writes: "AVI (Intel Indeo)" and "AVI (RLE)" are
// neither shown nor reached with the keys, and a saved default of either starts at the AVI written in its
// place (DivX for Indeo, Uncompressed for RLE), which the job then makes.
TEST_F(BurnDiskDialogTest, TheCodecListOffersOnlyCodecsThatWrite)
{
    const struct
    {
        TSlideshowFormat Saved;
        TSlideshowFormat Code;
        const char *Item;
        const char *Codec; // what ffprobe reads back
    } cases[] = {
        {TSlideshowFormat::AVIIndeo, TSlideshowFormat::AVIDivX, "AVI (DivX)", "mpeg4"},
        {TSlideshowFormat::AVIRLE, TSlideshowFormat::AVIUncompressed, "AVI (Uncompressed)", "rawvideo"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(SlideshowFormatCode(c.Saved));
        AppSettings().BurnDefaults.VCDFormat = SlideshowFormatCode(c.Saved);
        TdlgBurnDisk &w = Open();
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        QComboBox *codecs = w.SettingsPage().cmbVideoFileCodec;
        EXPECT_EQ(codecs->currentText(), c.Item);
        EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), c.Code);
        QStringList offered;
        auto *view = qobject_cast<QListView *>(codecs->view());
        ASSERT_TRUE(view);
        for (int i = 0; i < codecs->count(); ++i)
            if (!view->isRowHidden(i))
                offered << codecs->itemText(i);
        EXPECT_FALSE(offered.contains("AVI (Intel Indeo)"));
        EXPECT_FALSE(offered.contains("AVI (RLE)"));
        EXPECT_EQ(offered.size(), codecs->count() - 2);
        // The keys step over them.
        codecs->setCurrentIndex(codecs->findText("AVI (Cinepak)"));
        QTest::keyClick(codecs, Qt::Key_Down);
        EXPECT_EQ(codecs->currentText(), "AVI (Microsoft)");
        QTest::keyClick(codecs, Qt::Key_Down);
        EXPECT_EQ(codecs->currentText(), "AVI (Uncompressed)");
        codecs->setCurrentIndex(codecs->findText(c.Item));
        w.SettingsPage().spnVideoFileCustomX->SetValue(160);
        w.SettingsPage().spnVideoFileCustomY->SetValue(120);
        const QString output = path(QStringLiteral("out/show%1.avi").arg(SlideshowFormatCode(c.Saved)));
        ASSERT_NO_FATAL_FAILURE(SaveFromSettingsPage(w, output));
        EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(probeMedia(output).VideoCodec.toStdString(), c.Codec);
        wizard.reset();
    }
}

TEST_F(BurnDiskDialogTest, OutputKindsBrowseAndFinishChecks)
{
    TdlgBurnDisk &w = Open();
    // A DVD goes to a folder.
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(w.windowTitle(), "Slideshow Burn Wizard - Step 3 of 3");
    EXPECT_EQ(w.DestinationPage().lblSaveToFile->text(), "Folder:");
    EXPECT_EQ(w.DestinationPage().rdbSaveToFile->text(), "Save slideshow to Folder");
    EXPECT_EQ(w.DestinationPage().edtOutputFile->text(), path("out") + "/Trip/");
    w.DestinationPage().rdbSaveToFile->click();
    EXPECT_TRUE(w.DestinationPage().edtOutputFile->isEnabled());
    EXPECT_FALSE(w.DestinationPage().cmbBurner->isEnabled());
    browser.Folder = path("chosen");
    w.DestinationPage().btnBrowse->click();
    EXPECT_EQ(browser.Captions, QStringList{"Select a folder for your Slideshow Project"});
    EXPECT_EQ(w.DestinationPage().edtOutputFile->text(), path("chosen") + u'/');
    EXPECT_EQ(AppSettings().BurnDefaults.DefaultOutputFolder, path("chosen") + u'/');

    // Finish without an output, then burning without a burner: the page stays.
    w.DestinationPage().edtOutputFile->clear();
    w.DestinationPage().btnFinish3->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_FALSE(Boxes.isEmpty());
    EXPECT_EQ(Boxes.last(),
              "You have specified the option to output to a file or folder, but have not specified one.");
    w.DestinationPage().rdbBurnToDisk->click();
    EXPECT_FALSE(w.DestinationPage().edtOutputFile->isEnabled());
    EXPECT_FALSE(w.DestinationPage().bAdvance->isEnabled());
    w.DestinationPage().btnFinish3->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(Boxes.last(), "You have not selected a valid disk burner.");

    // An MP4 file: the browse dialog gets its filter, a name without extension gets ".mp4".
    w.DestinationPage().btnPrevious3->click();
    w.SettingsPage().btnPrevious2->click();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(5);
    w.SettingsPage().cmbVideoFileCodec->setCurrentIndex(2);
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbSaveToFile->click();
    browser.File = path("movie");
    w.DestinationPage().btnBrowse->click();
    EXPECT_EQ(browser.Filters.last(), "MPEG-4 Video File (*.mp4)|*.mp4");
    EXPECT_EQ(w.DestinationPage().edtOutputFile->text(), path("movie.mp4"));
    // A wrong name is refused with the kind's extension.
    w.DestinationPage().edtOutputFile->setText(path("movie.avi"));
    w.DestinationPage().btnFinish3->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(Boxes.last(),
              "You have not specified a valid filename for the .MP4 file you are trying to create");

    // The help buttons and the TV format button.
    w.DestinationPage().btnHelp3->click();
    EXPECT_EQ(services.Topics, QStringList{"index26.htm"});
}

TEST_F(BurnDiskDialogTest, BurnerListAndItsOptions)
{
    // Two file drives; the stored choice names the second.
    qputenv("VTL_BURN_DRIVES",
            (QStringLiteral("stdio:") + path("one.iso") + u';' + QStringLiteral("stdio:") + path("two.iso"))
                .toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 1;
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbBurnToDisk->click();
    QComboBox &list = *w.DestinationPage().cmbBurner;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.currentIndex(), 1);
    EXPECT_TRUE(list.itemText(0).startsWith(QStringLiteral("one.iso"))) << list.itemText(0).toStdString();
    EXPECT_TRUE(w.DestinationPage().bAdvance->isEnabled());

    // Choosing the first drive stores it.
    list.setCurrentIndex(0);
    emit list.activated(0);
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSelectedDevice, 0);

    // "Options..." shows the chosen drive's facts in the burn options dialog.
    // The drives are searched again first, so the dialog is looked for until it shows.
    QString shownDrive;
    QString shownFacts;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<TdlgBurnOptions *>(QApplication::activeModalWidget())) {
            shownDrive = dialog->lblDrive->text();
            shownFacts = dialog->lblCapabilities->text();
            dialog->reject();
        }
    });
    poll.start(20);
    w.DestinationPage().bAdvance->click();
    poll.stop();
    EXPECT_TRUE(shownDrive.startsWith(QStringLiteral("Device: one.iso  "))) << shownDrive.toStdString();
    for (const QString &line :
         {QStringLiteral("Supported DVD disks: Disc image file"), QStringLiteral("Burn modes: TAO, SAO"),
          QStringLiteral("Media: Disc image file"), QStringLiteral("Disk label: None"),
          QStringLiteral("Needs erasing: No")})
        EXPECT_TRUE(shownFacts.split(u'\n').contains(line)) << line.toStdString() << "\n"
                                                            << shownFacts.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Disk size: \\d+(\\.\\d\\d)? [KMG]?B$"),
                                   QRegularExpression::MultilineOption)
                    .match(shownFacts)
                    .hasMatch())
        << shownFacts.toStdString();
    EXPECT_EQ(list.currentIndex(), 0);

    // A drive found again after a search keeps its choice by its address, whatever its place.
    qputenv("VTL_BURN_DRIVES",
            (QStringLiteral("stdio:") + path("zero.iso") + u';' + QStringLiteral("stdio:") + path("two.iso") +
             u';' + QStringLiteral("stdio:") + path("one.iso"))
                .toLocal8Bit());
    poll.start(20);
    w.DestinationPage().bAdvance->click();
    poll.stop();
    EXPECT_TRUE(shownDrive.startsWith(QStringLiteral("Device: one.iso  "))) << shownDrive.toStdString();
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSelectedDevice, 2);
    EXPECT_TRUE(list.currentText().startsWith(QStringLiteral("one.iso"))) << list.currentText().toStdString();

    // Shift or Ctrl and a click on "Burner:" searches the drives again; a plain click does nothing.
    QLabel &label = *w.DestinationPage().lblCDROM;
    EXPECT_EQ(label.text(), QStringLiteral("Burner:"));
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("one.iso")).toLocal8Bit());
    QTest::mouseClick(&label, Qt::LeftButton);
    EXPECT_EQ(list.count(), 3);
    QTest::mouseClick(&label, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(list.count(), 1);
    qputenv("VTL_BURN_DRIVES",
            (QStringLiteral("stdio:") + path("two.iso") + u';' + QStringLiteral("stdio:") + path("one.iso"))
                .toLocal8Bit());
    QTest::mouseClick(&label, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(list.count(), 2);
    EXPECT_TRUE(list.currentText().startsWith(QStringLiteral("one.iso"))) << list.currentText().toStdString();
    qunsetenv("VTL_BURN_DRIVES");
    // The drives' log lines and the options dialog's go into the job's log.
    const QString log = LogLines(w.Job()).join(u'\n');
    EXPECT_TRUE(log.contains(QStringLiteral("FindDevice"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Device: Device: one.iso  ")));
    EXPECT_TRUE(log.contains(QStringLiteral("Speed Count: ")));
}

// The burning library shuts down when the wizard goes, its last lines into the job's log: the job is
// still there to take them.
TEST_F(BurnDiskDialogTest, TheBurnLibrarysLastLinesAtTheCloseGoIntoTheJobsLog)
{
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    const auto restore = qScopeGuard([] { qunsetenv("VTL_BURN_DRIVES"); });
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_EQ(w.DestinationPage().cmbBurner->count(), 1);
    w.DestinationPage().btnCancel3->click();
    jobsEnded.reset();
    wizard.reset();
    const QString log = QString::fromUtf8(readAll(AppSettings().LoggingSettings.LogFileName));
    EXPECT_TRUE(log.contains(QStringLiteral("[BurnerLog] DownShut"))) << log.toStdString();
}

TEST_F(BurnDiskDialogTest, NoBurnerFoundAsksUntilTheUserTicksDontShowAgain)
{
    qunsetenv("VTL_BURN_DRIVES");
    AppSettings().StarBurnSettings.DiskBurnExtraDrives.clear();
    AppSettings().StarBurnSettings.ShowNoBurnerWarning = true;
    bool tick = false;
    QStringList captions;
    OnBox = [&](const TMessageRequest &request) {
        captions << request.Caption;
        if (request.CheckBoxState)
            *request.CheckBoxState = tick;
    };
    const QString caption = QStringLiteral("DVD/CD Burner Not Found!");
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    Answers = {mrNo};
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_EQ(w.DestinationPage().cmbBurner->count(), 0);
    EXPECT_EQ(captions.count(caption), 1);
    EXPECT_TRUE(Boxes.last().startsWith(QStringLiteral("No DVD/CD Burners could be found on your system.")));
    EXPECT_FALSE(w.DestinationPage().lnkNoBurnerInfo->isHidden());
    // The search showed its window.
    auto *searching = w.findChild<TdlgFindBurnerProgress *>();
    ASSERT_NE(searching, nullptr);
    EXPECT_GE(searching->TimesShown(), 1);
    EXPECT_EQ(searching->windowTitle(), QStringLiteral("Searching for Burners..."));
    EXPECT_FALSE(searching->isVisible());
    // Its animation is the program's search resource, which plays only while the window shows.
    ASSERT_NE(searching->Animation(), nullptr);
    EXPECT_EQ(searching->Animate->movie(), searching->Animation());
    EXPECT_TRUE(searching->Animation()->isValid());
    EXPECT_EQ(searching->Animation()->fileName(), QStringLiteral(":/utility/avi/1010.gif"));
    EXPECT_EQ(searching->Animation()->state(), QMovie::NotRunning);
    searching->ShowSearching();
    EXPECT_EQ(searching->Animation()->state(), QMovie::Running);
    EXPECT_FALSE(searching->Animation()->currentPixmap().isNull());
    searching->hide();
    EXPECT_EQ(searching->Animation()->state(), QMovie::NotRunning);

    // Unticked, it asks again at the next search; ticked, never more.
    tick = true;
    Answers = {mrNo};
    w.DestinationPage().btnPrevious3->click();
    w.SettingsPage().btnNext2->click();
    EXPECT_EQ(captions.count(caption), 2);
    EXPECT_FALSE(AppSettings().StarBurnSettings.ShowNoBurnerWarning);
    w.DestinationPage().btnPrevious3->click();
    w.SettingsPage().btnNext2->click();
    EXPECT_EQ(captions.count(caption), 2);
    EXPECT_EQ(w.DestinationPage().cmbBurner->count(), 0);
}

// While the drives are searched (held open here) the window's events go on, but Cancel, Finish,
// Previous, Test, "Advanced...", "Burner:" and the burner list are off: Finish, Shift and a click on
// "Burner:" and Escape do nothing. Once the search has ended they are back and the list holds the drive.
TEST_F(BurnDiskDialogTest, TheSearchForDrivesTakesNoFinishNoSecondSearchAndNoCancel)
{
    const QString hold = path("hold");
    writeAll(hold, "");
    qputenv("VTL_BURN_SEARCH_HOLD", hold.toLocal8Bit());
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    const auto restore = qScopeGuard([] {
        qunsetenv("VTL_BURN_SEARCH_HOLD");
        qunsetenv("VTL_BURN_DRIVES");
    });
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    TBurnDestinationPage &page = w.DestinationPage();
    page.rdbBurnToDisk->click();
    const auto controls = [&page] {
        return QList<bool>{page.btnCancel3->isEnabled(),   page.btnFinish3->isEnabled(),
                           page.btnPrevious3->isEnabled(), page.btnPreview3->isEnabled(),
                           page.bAdvance->isEnabled(),     page.lblCDROM->isEnabled(),
                           page.cmbBurner->isEnabled()};
    };
    QList<bool> during;
    bool searched = false;
    bool stayed = false;
    // Runs among the events processed while the search waits.
    QTimer::singleShot(0, &w, [&] {
        auto *searching = w.findChild<TdlgFindBurnerProgress *>();
        searched = searching && searching->isVisible();
        if (searched) {
            // A dialog of the wizard (kept above it by the window manager) without border icons, which
            // neither Escape nor the window manager's close ends while the search runs.
            EXPECT_EQ(searching->windowType(), Qt::Dialog);
            EXPECT_TRUE(searching->windowFlags().testFlag(Qt::FramelessWindowHint));
            EXPECT_TRUE(searching->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
            EXPECT_EQ(searching->parentWidget(), &w);
            EXPECT_EQ(searching->lblCaption->text(), QStringLiteral("Searching for Burners..."));
            QTest::keyClick(searching, Qt::Key_Escape);
            searching->close();
            stayed = searching->isVisible();
        }
        during = controls();
        page.btnFinish3->click();
        QTest::mouseClick(page.lblCDROM, Qt::LeftButton, Qt::ShiftModifier);
        QTest::keyClick(&w, Qt::Key_Escape);
        QFile::remove(hold);
    });
    w.SettingsPage().btnNext2->click();
    EXPECT_TRUE(searched);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(during, QList<bool>(7, false));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(jobsEnded->count(), 0);
    EXPECT_EQ(LogLines(w.Job()).filter(QStringLiteral("FindDevice")).size(), 1)
        << LogLines(w.Job()).join(u'\n').toStdString();
    EXPECT_EQ(controls(), QList<bool>(7, true));
    ASSERT_EQ(page.cmbBurner->count(), 1);
    EXPECT_TRUE(page.cmbBurner->currentText().startsWith(QStringLiteral("disc.iso")))
        << page.cmbBurner->currentText().toStdString();
}

TEST_F(BurnDiskDialogTest, BurnsADVDToAFileDriveWithTheBufferBarMoving)
{
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    AppSettings().BurnDefaults.DisplayExtraBurnDetails = true;
    TdlgBurnDisk &w = Open();
    ASSERT_EQ(w.GetFormatListFormat(), TSlideshowFormat::DVD);
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbBurnToDisk->click();
    ASSERT_EQ(w.DestinationPage().cmbBurner->count(), 1);
    QList<int> levels;
    QObject::connect(w.GenerationPage().pbrBuffer, &QProgressBar::valueChanged,
                     [&](int value) { levels << value; });
    w.DestinationPage().btnFinish3->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
    ASSERT_TRUE(WaitForJob());
    qunsetenv("VTL_BURN_DRIVES");
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString() << "\n"
                                                         << LogLines(w.Job()).join(u'\n').toStdString();
    // The bar showed the burn buffer filling and went back to empty at the end.
    QStringList recorded;
    for (const int level : levels)
        recorded << QString::number(level);
    std::printf("buffer levels: %s\n", qPrintable(recorded.join(u' ')));
    EXPECT_TRUE(std::any_of(levels.begin(), levels.end(), [](int level) { return level > 0; }));
    ASSERT_FALSE(levels.isEmpty());
    EXPECT_EQ(levels.last(), 0);
    const QStringList process = w.Job().Log().ProcessLog();
    EXPECT_TRUE(process.contains(QStringLiteral("16 MB of cache will be used for burn")))
        << process.join(u'\n').toStdString();
    EXPECT_TRUE(process.contains(QStringLiteral("Burning Complete")));
    const TProcessResult lsdvd =
        RunProcess(QStringLiteral("lsdvd"), {QStringLiteral("-Ox"), path("disc.iso")}, CaptureOptions(60000));
    EXPECT_EQ(QString::fromLocal8Bit(lsdvd.StdOut).count(QStringLiteral("<track>")), 1)
        << lsdvd.StdOut.toStdString() << lsdvd.StdErr.toStdString();
}

// "Burn Video" with the player added checks that the player is there before anything is made: a missing
// one is named at once, the wizard stays on its page and no render starts.
TEST_F(BurnDiskDialogTest, BurnVideoWithAMissingPlayerIsRefusedBeforeTheRender)
{
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    AppSettings().BurnDefaults.MPEGAddAutoRun = true;
    host.ViewerExe = path("nowhere/VanteloViewer");
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbBurnToDisk->click();
    ASSERT_EQ(w.DestinationPage().cmbBurner->count(), 1);
    ASSERT_EQ(w.Job().Request().GetOutputAction(), TOutputAction::BurnVideo);
    Boxes.clear();
    w.DestinationPage().btnFinish3->click();
    qunsetenv("VTL_BURN_DRIVES");
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_FALSE(Boxes.isEmpty());
    EXPECT_EQ(Boxes.constLast(), "Unable to locate: " + path("nowhere/VanteloViewer"));
    EXPECT_TRUE(jobsEnded->isEmpty());
    EXPECT_FALSE(LogLines(w.Job()).contains("COMMENCING SLIDESHOW CREATION"));
}

// After a burn that ended in a write error in Track at Once, the destination page of a Video CD offers
// "Session at Once" once: Yes stores it; a burn mode other than Track at Once is left alone without a
// question. The error is forgotten either way.
TEST_F(BurnDiskDialogTest, AWriteErrorInTrackAtOnceSuggestsSessionAtOnce)
{
    const struct
    {
        int Mode;
        int Answer;
        bool Asked;
        int After;
    } cases[] = {{0, mrYes, true, 1}, {-1, mrNo, true, -1}, {2, mrYes, false, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        AppSettings().StarBurnSettings.LastBurnGaveTAOError = true;
        AppSettings().StarBurnSettings.DiskBurnMode = c.Mode;
        AppSettings().BurnDefaults.VCDFormat = SlideshowFormatCode(TSlideshowFormat::VCD);
        TdlgBurnDisk &w = Open();
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        Boxes.clear();
        Answers = {c.Answer};
        w.SettingsPage().btnNext2->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
        const bool asked = Boxes.join('\n').contains(
            "A write error was encountered when you last burned a disk.  It is recommended that you change "
            "to the \"Session at Once\" Burn Mode.  Do you want DVD Vantelo to make this change for you?");
        EXPECT_EQ(asked, c.Asked) << Boxes.join(" | ").toStdString();
        EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnMode, c.After);
        EXPECT_FALSE(AppSettings().StarBurnSettings.LastBurnGaveTAOError);
        // Once only.
        Boxes.clear();
        w.DestinationPage().btnPrevious3->click();
        w.SettingsPage().btnNext2->click();
        EXPECT_FALSE(Boxes.join('\n').contains("A write error")) << Boxes.join(" | ").toStdString();
        Answers.clear();
        wizard.reset();
    }
}

TEST_F(BurnDiskDialogTest, ADriveWhoseDiscHoldsDataIsErasedOnlyAfterAsking)
{
    ASSERT_TRUE(PutDataOnTheDisc());
    const qint64 size = QFileInfo(path("disc.iso")).size();
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    w.DestinationPage().rdbBurnToDisk->click();
    // "No": the wizard stays and the disc keeps its data.
    Answers = {mrNo};
    Boxes.clear();
    w.DestinationPage().btnFinish3->click();
    qunsetenv("VTL_BURN_DRIVES");
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(
        Boxes.at(0).startsWith(QStringLiteral("The disk inserted in your burner already contains data.")));
    // The question names the disc and the drive.
    EXPECT_TRUE(Boxes.at(0).contains(QStringLiteral("Disk: \"OLDSHOW\" (Disc image file)")))
        << Boxes.at(0).toStdString();
    EXPECT_TRUE(Boxes.at(0).contains(QStringLiteral("Burner: disc.iso  "))) << Boxes.at(0).toStdString();
    EXPECT_EQ(QFileInfo(path("disc.iso")).size(), size);
    EXPECT_TRUE(LogLines(w.Job()).join(u'\n').contains(QStringLiteral("Don't erase disk")));
}

// Finish reads the disc anew while the window's events go on: a second Finish or Escape meanwhile does
// nothing, so the question on the disc's data comes once.
TEST_F(BurnDiskDialogTest, FinishWhileTheDiscIsReadAgainAsksOnce)
{
    ASSERT_TRUE(PutDataOnTheDisc());
    qputenv("VTL_BURN_DRIVES", (QStringLiteral("stdio:") + path("disc.iso")).toLocal8Bit());
    const QString hold = path("hold");
    const auto restore = qScopeGuard([] {
        qunsetenv("VTL_BURN_SEARCH_HOLD");
        qunsetenv("VTL_BURN_DRIVES");
    });
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 0;
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    TBurnDestinationPage &page = w.DestinationPage();
    page.rdbBurnToDisk->click();
    ASSERT_EQ(page.cmbBurner->count(), 1);
    writeAll(hold, "");
    qputenv("VTL_BURN_SEARCH_HOLD", hold.toLocal8Bit());
    Answers = {mrNo, mrNo};
    Boxes.clear();
    bool finishEnabled = true;
    // Runs among the events processed while the disc is read.
    QTimer::singleShot(0, &w, [&] {
        finishEnabled = page.btnFinish3->isEnabled();
        QFile::remove(hold);
        page.btnFinish3->click();
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    page.btnFinish3->click();
    EXPECT_FALSE(finishEnabled);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(page.btnFinish3->isEnabled());
    EXPECT_EQ(jobsEnded->count(), 0);
}

TEST_F(BurnDiskDialogTest, TVFormatButtonChangesTheOutput)
{
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    EXPECT_EQ(w.SettingsPage().edtTVFormat->text(), GetTVFormatName(TTVFormat::PAL));
    w.Job().Folders().SetOutputChanged(false);
    WhenModal<QDialog>([](QDialog &d) {
        d.findChild<QRadioButton *>("rdbNTSC")->click();
        d.findChild<QPushButton *>("btnOK")->click();
    });
    w.SettingsPage().btnTVFormat->click();
    EXPECT_EQ(w.Job().Request().GetTVFormat(), TTVFormat::NTSC);
    EXPECT_EQ(w.SettingsPage().edtTVFormat->text(), GetTVFormatName(TTVFormat::NTSC));
    EXPECT_TRUE(w.Job().Folders().GetOutputChanged());
    // Cancel changes nothing.
    w.Job().Folders().SetOutputChanged(false);
    WhenModal<QDialog>([](QDialog &d) {
        d.findChild<QRadioButton *>("rdbPAL")->click();
        d.findChild<QPushButton *>("btnCancel")->click();
    });
    w.SettingsPage().btnTVFormat->click();
    EXPECT_EQ(w.Job().Request().GetTVFormat(), TTVFormat::NTSC);
    EXPECT_FALSE(w.Job().Folders().GetOutputChanged());
}

// PAL widescreen stays chosen for a video file: its page shows it, and the next wizard starts with it.
TEST_F(BurnDiskDialogTest, PALWidescreenStaysForAVideoFileAndTheNextWizard)
{
    AppSettings().BurnDefaults.TVFormat = TVFormatCode(TTVFormat::PALWide);
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    EXPECT_EQ(w.SettingsPage().edtTVFormat->text(), "Widescreen (PAL)");
    EXPECT_TRUE(w.Job().Request().IsWidescreenOutput());
    w.done(mrOk);
    EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, TVFormatCode(TTVFormat::PALWide));
}

// A widescreen PAL DVD chosen in the TV format dialog, of a 4:3 photo whose chosen area is the whole
// photo (as a 4:3 design draws it): the frame, seen at 16:9, shows the photo whole in the middle over
// its blurred copy, as the preview does, instead of cutting the area to the output's shape.
TEST_F(BurnDiskDialogTest, AWidescreenDVDShowsAFramesChosenAreaWhole)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter(&picture).fillRect(picture.rect().adjusted(40, 40, -40, -40), QColor(200, 0, 0));
    frames = {path("framed.jpg")};
    ASSERT_TRUE(picture.save(frames.at(0), "JPEG", 95));
    tone = path("tone.wav");
    writeToneWav(tone, 2.0);
    records.SetDisplayRect(frames.at(0), TRect{0, 0, 1000, 1000});
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 3;
    project.Background.BGTextureFile = BlurredImageBackground;
    TdlgBurnDisk &w = Open(TBurnJobMode::Project, project, 1);
    ASSERT_EQ(w.GetFormatListFormat(), TSlideshowFormat::DVD);
    w.FormatPage().btnNext1->click();
    WhenModal<QDialog>([](QDialog &d) {
        d.findChild<QRadioButton *>("rdbPAL")->click();
        d.findChild<QRadioButton *>("rdbWideScreen")->click();
        d.findChild<QPushButton *>("btnOK")->click();
    });
    w.SettingsPage().btnTVFormat->click();
    ASSERT_EQ(w.Job().Request().GetTVFormat(), TTVFormat::PALWide);
    const QString folder = path("out/wide") + u'/';
    ASSERT_NO_FATAL_FAILURE(SaveFromSettingsPage(w, folder));
    // A frame at its display shape: the stream's pixels make it 1024 x 576.
    const QString png = path("frame.png");
    QString output;
    ASSERT_EQ(runTool("ffmpeg",
                      {"-v", "error", "-y", "-ss", "1.5", "-i", folder + "VIDEO_TS/VTS_01_1.VOB", "-frames:v",
                       "1", "-vf", "scale=trunc(iw*sar/2)*2:ih,setsar=1", png},
                      output),
              0)
        << output.toStdString();
    const QImage frame = QImage(png).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(frame.size(), QSize(1024, 576));
    if (const QString grabs = qEnvironmentVariable("VTL_GRAB_DIR"); !grabs.isEmpty())
        frame.save(grabs + QStringLiteral("/wide-dvd-frame.png"));
    // The photo 768 x 576 from x 128: its 38-pixel white border on every side, red inside and red
    // (its blurred copy) beside it.
    const auto white = [&](int x, int y) { return qGray(frame.pixel(x, y)) > 200; };
    const auto red = [&](int x, int y) {
        const QRgb p = frame.pixel(x, y);
        return qRed(p) > 140 && qGreen(p) < 90 && qBlue(p) < 90;
    };
    EXPECT_TRUE(white(512, 19));
    EXPECT_TRUE(white(512, 556));
    EXPECT_TRUE(white(128 + 19, 288));
    EXPECT_TRUE(white(895 - 19, 288));
    EXPECT_TRUE(red(512, 288));
    EXPECT_TRUE(red(512, 60));
    EXPECT_TRUE(red(60, 288));
    EXPECT_TRUE(red(964, 288));
}

// A title page made from a photo as a user makes it: "From My Computer..." in the page editor, the
// photo's aspect let go and the picture sized to the whole page, OK. The page's preview picture, a
// PAL DVD, a widescreen PAL DVD and the YouTube video made by the wizard all show the photo whole in
// the page's 4:3 box (the page's white background beside it where the picture is wider), never a
// blank page.
TEST_F(BurnDiskDialogTest, APageFilledWithAPhotoShowsItInEveryVideoAsInThePreview)
{
    // Four coloured quarters, so a cut, a stretch or a missing picture shows.
    const QColor quarters[4] = {QColor(220, 30, 30), QColor(30, 190, 30), QColor(30, 30, 220),
                                QColor(230, 220, 30)};
    QImage picture(800, 600, QImage::Format_RGB32);
    {
        QPainter painter(&picture);
        for (int q = 0; q < 4; ++q)
            painter.fillRect(q % 2 * 400, q / 2 * 300, 400, 300, quarters[q]);
    }
    const QString photo = path("quarters.jpg");
    ASSERT_TRUE(picture.save(photo, "JPEG", 95));

    AppSettings().DefaultTitleBackground = QStringLiteral("#FFFFFF");
    AppSettings().DefaultTemplate.clear();
    AppSettings().OptimizeOutputForFormat = TOutputFormat::DVD;
    TPageEditorContext context;
    context.WorkFolder = path("work");
    context.TemplatesFolder = path("Templates");
    QDir().mkpath(context.WorkFolder);
    QDir().mkpath(context.TemplatesFolder);
    context.TextFont = TPageDefaultFont{"DejaVu Sans", 28, clRed, fsBold};
    TdlgTitlePageEditor editor(context);
    QString page;
    TRevealSettings reveal;
    QTimer::singleShot(0, [&] {
        WhenShown<QFileDialog>([&](QFileDialog &dialog) { (void)AnswerFileDialog(dialog, photo); });
        WhenShown<TdlgInsertImage>([](TdlgInsertImage &dialog) {
            dialog.chkAspect->setChecked(false);
            dialog.accept();
        });
        editor.tbiAddImage->trigger();
        TfrmTitlePageEditor_EditFrame &frame = editor.EditFrame();
        const auto objects = frame.CollectPageObjects(false);
        EXPECT_EQ(objects.size(), 1u);
        auto *image = objects.empty() ? nullptr : dynamic_cast<TVtlImageControl *>(objects.front());
        EXPECT_NE(image, nullptr);
        if (image)
            image->SetBounds(TRect{0, 0, frame.width(), frame.height()});
        editor.btnOK->click();
    });
    ASSERT_TRUE(editor.EditTitleFrame(page, QString(), nullptr, true, reveal, QString()));
    ASSERT_TRUE(QFileInfo(page).isFile());

    // The photo's quarters in the middle of the page's 4:3 box (full height, centred), the page's
    // white background to the sides of a wider picture.
    const auto near = [](QRgb p, QColor c) {
        return std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue()) <
               90;
    };
    const auto check = [&](const QImage &shot, const char *what) {
        SCOPED_TRACE(what);
        ASSERT_FALSE(shot.isNull());
        const int h = shot.height();
        const int w = std::min(shot.width(), h * 4 / 3);
        const int left = (shot.width() - w) / 2;
        for (int q = 0; q < 4; ++q) {
            const QPoint at(left + w / 4 + q % 2 * w / 2, h / 4 + q / 2 * h / 2);
            EXPECT_TRUE(near(shot.pixel(at), quarters[q]))
                << q << ": " << QColor(shot.pixel(at)).name().toStdString();
        }
        if (left <= 8)
            return;
        for (const int x : {left / 2, shot.width() - 1 - left / 2}) {
            EXPECT_TRUE(near(shot.pixel(x, h / 2), Qt::white))
                << QColor(shot.pixel(x, h / 2)).name().toStdString();
        }
    };
    check(QImage(GetPagePreviewFileName(page)).convertToFormat(QImage::Format_RGB32), "preview");

    pageHost.FreeBytes = host.FreeBytes;
    wizardHost = &pageHost;
    frames = {page};
    tone = path("tone.wav");
    writeToneWav(tone, 2.0);
    TVtlProject project = ShortShowProject();
    project.SlideshowFadeInOut = 0;
    project.DefaultDelay = 3;
    struct TCase
    {
        const char *Name;
        const char *Row; // the format list's row
        bool Wide;       // widescreen chosen in the TV format dialog
        QString Output;
    };
    const TCase cases[] = {{"PAL DVD", "4", false, path("out/pal") + u'/'},
                           {"widescreen PAL DVD", "4", true, path("out/wide") + u'/'},
                           {"YouTube video", "7", false, path("out/show.mpeg")}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TdlgBurnDisk &w = Open(TBurnJobMode::Project, project, 1);
        SelectRow(QString::fromLatin1(c.Row));
        w.FormatPage().btnNext1->click();
        if (QStringLiteral("4") == QLatin1String(c.Row)) {
            WhenModal<QDialog>([&c](QDialog &d) {
                d.findChild<QRadioButton *>("rdbPAL")->click();
                d.findChild<QRadioButton *>(c.Wide ? "rdbWideScreen" : "rdbStandardAspect")->click();
                d.findChild<QPushButton *>("btnOK")->click();
            });
            w.SettingsPage().btnTVFormat->click();
        }
        ASSERT_NO_FATAL_FAILURE(SaveFromSettingsPage(w, c.Output));
        const QString video = c.Output.endsWith(u'/') ? c.Output + "VIDEO_TS/VTS_01_1.VOB" : c.Output;
        // A frame at its display shape.
        const QString png = path(QStringLiteral("frame-%1.png").arg(QLatin1String(c.Name)));
        QString output;
        ASSERT_EQ(runTool("ffmpeg",
                          {"-v", "error", "-y", "-ss", "1.5", "-i", video, "-frames:v", "1", "-vf",
                           "scale=trunc(iw*sar/2)*2:ih,setsar=1", png},
                          output),
                  0)
            << output.toStdString();
        const QImage frame = QImage(png).convertToFormat(QImage::Format_RGB32);
        if (const QString grabs = qEnvironmentVariable("VTL_GRAB_DIR"); !grabs.isEmpty())
            frame.save(grabs + QStringLiteral("/page-photo-%1.png").arg(QLatin1String(c.Name)));
        check(frame, c.Name);
    }
}

TEST_F(BurnDiskDialogTest, PCSlideshowOptionsFromTheSettingsPage)
{
    AppSettings().ViewerDefaults.ButtonSendEmailTo = "me@example.com";
    TdlgBurnDisk &w = Open();
    SelectRow("5");
    w.FormatPage().btnNext1->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    w.SettingsPage().chkImageSSManualAdvance->setChecked(true);
    w.SettingsPage().chkImageSSNavToolbar->setChecked(false);
    WhenModal<QDialog>([](QDialog &d) {
        EXPECT_FALSE(d.findChild<QCheckBox *>("chkViewerDVDChapterButtons")->isEnabled());
        EXPECT_TRUE(d.findChild<QCheckBox *>("chkEmailButton")->isChecked());
        d.findChild<QCheckBox *>("chkEmailButton")->setChecked(false);
        d.findChild<QCheckBox *>("chkShrinkLargeImages")->setChecked(true);
        d.findChild<QPushButton *>("btnOK")->click();
    });
    w.SettingsPage().btnOtherPCSlideshowSettings->click();
    EXPECT_TRUE(AppSettings().ViewerDefaults.ButtonSendEmailTo.isEmpty());
    EXPECT_TRUE(AppSettings().PCSlideshowSettings.ShrinkLargeImages);
    EXPECT_TRUE(w.Job().Request().Pages().ShrinkLargeImages);
    EXPECT_TRUE(w.SettingsPage().chkShrinkLargeImages->isChecked());
}

// The title page size and "reduce large photos" of a PDF or an image folder are the user's: the next
// wizard shows them again, whichever way the last one closed.
TEST_F(BurnDiskDialogTest, TheNextWizardShowsTheLastTitlePageSizeAndPhotoReduction)
{
    const struct
    {
        const char *Name;
        QSize Size;
        bool Shrink;
        std::function<void(TdlgBurnDisk &)> Close;
    } cases[] = {
        {"Cancel", {800, 600}, true, [](TdlgBurnDisk &w) { w.SettingsPage().btnCancel2->click(); }},
        {"close box", {1024, 768}, false, [](TdlgBurnDisk &w) { w.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TdlgBurnDisk &w = Open();
        SelectRow("100");
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        w.SettingsPage().spnTitlePageDimsX->SetValue(c.Size.width());
        w.SettingsPage().spnTitlePageDimsY->SetValue(c.Size.height());
        w.SettingsPage().chkShrinkLargeImages->setChecked(c.Shrink);
        c.Close(w);
        ASSERT_FALSE(w.isVisible());

        TdlgBurnDisk &next = Open();
        EXPECT_EQ(next.SettingsPage().spnTitlePageDimsX->Value(), c.Size.width());
        EXPECT_EQ(next.SettingsPage().spnTitlePageDimsY->Value(), c.Size.height());
        EXPECT_EQ(next.SettingsPage().chkShrinkLargeImages->isChecked(), c.Shrink);
        EXPECT_EQ(next.Job().Request().Pages().TitlePageSize, c.Size);
        next.close();
    }
}

// Closing keeps the user's format, TV format, quality and output kind for the next wizard: not on Go
// Back, nor while a burn that cannot be stopped keeps the window open.
TEST_F(BurnDiskDialogTest, ClosingWritesTheChoicesBackUnlessGoingBack)
{
    for (const int result : {mrGoBack, mrOk}) {
        SCOPED_TRACE(result);
        AppSettings().BurnDefaults.TVFormat = 0;
        AppSettings().BurnDefaults.VCDFormat = SlideshowFormatCode(TSlideshowFormat::DVD);
        AppSettings().BurnDefaults.SlideshowOutputQuality = 1;
        AppSettings().BurnDefaults.DefaultOutputToFile = false;
        TdlgBurnDisk &w = Open();
        SelectRow(QString::number(SlideshowFormatCode(TSlideshowFormat::VCD)));
        w.FormatPage().btnNext1->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
        w.SettingsPage().cmbOutputQuality->setCurrentIndex(2);
        w.SettingsPage().btnNext2->click();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
        w.DestinationPage().rdbSaveToFile->click();
        w.Job().Request().SetTVFormat(TTVFormat::PALWide);
        const TBurnDefaults before = AppSettings().BurnDefaults;

        w.Job().State().CanCancel = false;
        w.done(result);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(AppSettings().BurnDefaults, before);
        w.Job().State().CanCancel = true;
        w.done(result);
        EXPECT_FALSE(w.isVisible());
        if (result == mrGoBack) {
            EXPECT_EQ(AppSettings().BurnDefaults, before);
            continue;
        }
        EXPECT_EQ(AppSettings().BurnDefaults.TVFormat, 3);
        EXPECT_EQ(AppSettings().BurnDefaults.VCDFormat, SlideshowFormatCode(TSlideshowFormat::VCD));
        EXPECT_EQ(AppSettings().BurnDefaults.SlideshowOutputQuality, 2);
        EXPECT_TRUE(AppSettings().BurnDefaults.DefaultOutputToFile);
    }
}

// A PC slideshow's "Test..." starts the installed player on the project of the folder it made (the
// copied player is a program, which the desktop's file opener would not run); the saved folder's "View
// the Slideshow" does the same, and Ctrl+click on "Open folder" plays the folder instead of opening it.
TEST_F(BurnDiskDialogTest, PCSlideshowTestAndItsLinksStartThePlayerOnTheFolder)
{
    QDir().mkpath(path("player"));
    const QString player = WriteArgsStub(path("player/VanteloViewer"));
    host.ViewerExe = player;
    const QString viewer = WriteArgsStub(path("viewer"));
    DefaultViewerProgram = viewer;
    TdlgBurnDisk &w = Open();
    SelectRow("5");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().btnPreview3->click();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination) << Boxes.join(" | ").toStdString();
    const QStringList tested = TakeStubArgs(player);
    ASSERT_EQ(tested.size(), 1) << tested.join(' ').toStdString();
    EXPECT_TRUE(tested.at(0).endsWith(".vantelo")) << tested.at(0).toStdString();
    EXPECT_TRUE(tested.at(0).startsWith(path("temp"))) << tested.at(0).toStdString();
    EXPECT_TRUE(QFileInfo::exists(tested.at(0)));
    EXPECT_FALSE(QFile::exists(viewer + ".args"));

    const QString folder = path("out/Trip PC") + u'/';
    w.DestinationPage().rdbSaveToFile->click();
    w.DestinationPage().edtOutputFile->setText(folder);
    w.DestinationPage().btnFinish3->click();
    ASSERT_TRUE(WaitForJob());
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(w.CompletionPage().lnkLaunch1->text(), "View the Slideshow");
    w.CompletionPage().lnkLaunch1->Click();
    const QStringList viewed = TakeStubArgs(player);
    ASSERT_EQ(viewed.size(), 1);
    EXPECT_EQ(QFileInfo(viewed.at(0)).absolutePath() + u'/', folder);
    EXPECT_TRUE(viewed.at(0).endsWith(".vantelo"));
    // A plain click on "Open folder" opens it; with Ctrl the folder plays.
    w.CompletionPage().lnkLaunch2->Click();
    EXPECT_EQ(TakeStubArgs(viewer), QStringList{path("out/Trip PC")});
    QTest::mouseClick(w.CompletionPage().lnkLaunch2, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(TakeStubArgs(player), viewed);
    EXPECT_FALSE(QFile::exists(viewer + ".args"));
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
}

TEST_F(BurnDiskDialogTest, SavesAnMP4FileToTheCompletionPage)
{
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(5);
    w.SettingsPage().cmbVideoFileCodec->setCurrentIndex(2);
    w.SettingsPage().spnVideoFileCustomX->SetValue(320);
    w.SettingsPage().spnVideoFileCustomY->SetValue(240);
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbSaveToFile->click();
    const QString output = path("out/show.mp4");
    w.DestinationPage().edtOutputFile->setText(output);
    w.DestinationPage().btnFinish3->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(w.windowTitle(), "Slideshow Creation Wizard - Generating Slideshow");
    ASSERT_TRUE(WaitForJob());
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(w.windowTitle(), "Slideshow Creation Wizard - Generation Completed");
    EXPECT_EQ(w.CompletionPage().lblSuccess->text(), "Your video file has been saved to: \r\n\r\n" + output);
    EXPECT_EQ(w.CompletionPage().lnkLaunch1->text(), "View the Video");
    EXPECT_EQ(w.CompletionPage().lnkLaunch1->toolTip(), output);
    EXPECT_EQ(w.CompletionPage().lnkLaunch2->toolTip(), "/select, \"" + output + "\"");
    EXPECT_EQ(w.GenerationPage().btnCancel4->text(), "Close");
    EXPECT_FALSE(w.GenerationPage().memLog->toPlainText().isEmpty());
    const TProbe probe = probeMedia(output);
    ASSERT_TRUE(probe.Ok);
    EXPECT_EQ(probe.Width, 320);
    EXPECT_TRUE(probe.HasAudio);

    // The links open their targets: the video as the preview setting says (here the media player),
    // the folder with the desktop's program; "Close" ends the wizard with "finished".
    const QString player = WriteArgsStub(path("player"));
    const QString viewer = WriteArgsStub(path("viewer"));
    MediaPlayerProgram = player;
    DefaultViewerProgram = viewer;
    AppSettings().TestVideoSettings.DisplayMethod = 1;
    w.CompletionPage().lnkLaunch1->Click();
    EXPECT_EQ(TakeStubArgs(player), QStringList{output});
    w.CompletionPage().lnkLaunch2->Click();
    EXPECT_EQ(TakeStubArgs(viewer), QStringList{path("out")});
    w.CompletionPage().btnClose5->click();
    EXPECT_EQ(w.result(), mrOk);
    EXPECT_FALSE(w.isVisible());
}

// "Save DVD folder" PAL into a folder that holds an earlier DVD: "Finish" asks once, the old files
// go, and the new folder opens in lsdvd with one title of the show's length.
TEST_F(BurnDiskDialogTest, SavesAPALDVDFolderAskingOnceAboutTheOldOne)
{
    const QString folder = path("out/dvd") + u'/';
    QDir().mkpath(folder + "VIDEO_TS");
    writeAll(folder + "VIDEO_TS/VIDEO_TS.IFO", "stale");
    writeAll(folder + "VIDEO_TS/VTS_09_1.VOB", "stale");
    TdlgBurnDisk &w = Open();
    ASSERT_EQ(w.GetFormatListFormat(), TSlideshowFormat::DVD);
    w.FormatPage().btnNext1->click();
    ASSERT_TRUE(w.Job().Request().IsPALOutput());
    ASSERT_NO_FATAL_FAILURE(SaveFromSettingsPage(w, folder));
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.at(0).startsWith("A project already exists in the folder:"));
    EXPECT_EQ(w.CompletionPage().lblSuccess->text(),
              "Your slideshow has been saved to the folder: \r\n" + folder);
    EXPECT_FALSE(QFileInfo::exists(folder + "VIDEO_TS/VTS_09_1.VOB"));
    const TDVDFacts dvd = ReadDVD(folder);
    EXPECT_EQ(dvd.Titles, 1);
    EXPECT_NEAR(dvd.Length, w.Job().Estimates().GetTotalDisplayTime(), 1.0 / 25 + 0.01);
    // The result link opens the folder with the desktop's program.
    const QString viewer = WriteArgsStub(path("viewer"));
    DefaultViewerProgram = viewer;
    w.CompletionPage().lnkLaunch1->Click();
    EXPECT_EQ(TakeStubArgs(viewer), QStringList{path("out/dvd")});
}

// Names with a control character are refused on "Finish", with the reason, before anything is made.
TEST_F(BurnDiskDialogTest, AnOutputNameWithAControlCharacterIsRefusedBeforeTheRender)
{
    const struct
    {
        const char *Name;
        QString Output;
    } cases[] = {
        {"a DVD folder with a line break", path("out/My\nShow") + u'/'},
        {"a DVD folder with a tab", path("out/My\tShow") + u'/'},
        {"a folder below one with an escape", path("out/a\x1b/Show") + u'/'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Boxes.clear();
        TdlgBurnDisk &w = Open();
        ASSERT_TRUE(ToSaveDestination(w, c.Output));
        w.DestinationPage().btnFinish3->click();
        EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
        ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
        EXPECT_TRUE(Boxes.first().contains("control character")) << Boxes.first().toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.Output));
        w.DestinationPage().btnCancel3->click();
    }
}

// A DVD folder whose drive fills up while dvdauthor writes (it says only "Error 0 -- Success --
// writing data", as it does after a short write): one box that names the full drive, the job failed
// (the title back, the process log says so), nothing left under the names of DVD files, and "Finish"
// again makes the folder without asking about a project that is not there.
TEST_F(BurnDiskDialogTest, AFullDriveFailsTheDVDFolderWithOneBoxAndLeavesNothing)
{
    const QString folder = path("out/full") + u'/';
    DVDAuthorProgram = Script("full-dvdauthor",
                              "mkdir -p \"" + folder + "VIDEO_TS\"\nhead -c 200000 /dev/zero > \"" + folder +
                                  "VIDEO_TS/VTS_01_1.VOB\"\n"
                                  "echo 'ERR:  Error 0 -- Success -- writing data' >&2\nexit 1\n");
    bool full = true;
    host.FreeBytesAt = [&](const QString &at) -> std::int64_t {
        return full && at.startsWith(path("out/full")) ? 4096 : -2;
    };
    TdlgBurnDisk &w = Open();
    ASSERT_TRUE(ToSaveDestination(w, folder));
    const int restoredBefore = host.RestoredTitles;
    w.DestinationPage().btnFinish3->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpGeneration);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.first().contains("No space left on device")) << Boxes.first().toStdString();
    EXPECT_TRUE(Boxes.first().contains(path("out/full"))) << Boxes.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "VIDEO_TS/VTS_01_1.VOB"));
    EXPECT_FALSE(QFileInfo::exists(folder + "VIDEO_TS"));
    EXPECT_GT(host.RestoredTitles, restoredBefore);
    EXPECT_TRUE(w.Job().Log().ProcessLog().contains("Slideshow creation failed"))
        << w.Job().Log().ProcessLog().join(" | ").toStdString();

    // Room again and the real dvdauthor: "Finish" makes the folder without a question.
    full = false;
    DVDAuthorProgram.clear();
    Boxes.clear();
    w.GenerationPage().btnFinish4->click();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(ReadDVD(folder).Titles, 1);
}

// The drive a DVD folder goes to is checked before the job starts, as the work drive is, and named
// as Linux names it (a path, not upper-cased); "No" keeps the wizard on its page.
TEST_F(BurnDiskDialogTest, TheOutputDrivesSpaceIsCheckedBeforeTheJobStarts)
{
    QTemporaryDir other(QStringLiteral("/dev/shm/vtl-out-XXXXXX"));
    if (!other.isValid() || QStorageInfo(other.path()) == QStorageInfo(tempDir.path()))
        GTEST_SKIP() << "no second drive to write to";
    const QString folder = other.path() + QStringLiteral("/Trip DVD/");
    host.FreeBytesAt = [&](const QString &at) -> std::int64_t {
        return at.startsWith(other.path()) || at == QStorageInfo(other.path()).rootPath() ? 1048576 : -2;
    };
    TdlgBurnDisk &w = Open();
    ASSERT_TRUE(ToSaveDestination(w, folder));
    Answers = {mrNo};
    w.DestinationPage().btnFinish3->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(Boxes.first().contains("but you only have 1.00 MB free on your " +
                                       QStorageInfo(other.path()).rootPath() + " drive"))
        << Boxes.first().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A conversion that fails because its photos cannot be read says so in one box that names the
// photo and the cause: stopping there shows no second, generic box about an unexpected error.
TEST_F(BurnDiskDialogTest, AFailedConversionShowsOnlyItsOwnBox)
{
    TdlgBurnDisk &w = Open();
    ASSERT_TRUE(ToSaveDestination(w, path("out/broken") + u'/'));
    for (const QString &frame : frames)
        writeAll(frame, "not a picture");
    Answers = {mrNo};
    w.DestinationPage().btnFinish3->click();
    // The accepted Finish shows the hourglass until the job has ended.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    ASSERT_EQ(Boxes.size(), 1) << Boxes.join(" | ").toStdString();
    EXPECT_EQ(Boxes.first(), "An error was encountered processing a source file: \r\n\r\nVideo Frame "
                             "creation error: The picture " +
                                 QFileInfo(frames.first()).fileName() +
                                 " could not be read (it is damaged or not a supported picture).\r\n\r\nDo "
                                 "you want to continue processing?");
    EXPECT_NE(w.ActivePage(), TWizardPage::wpCompletion);
}

// A PDF through the wizard: the paper size and compression chosen on the settings page reach the
// file, one page a picture; its "Test..." run opens the test PDF with the desktop's program.
TEST_F(BurnDiskDialogTest, SavesAPDFWithThePagesPaperSize)
{
    TdlgBurnDisk &w = Open();
    SelectRow("100");
    w.FormatPage().btnNext1->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    ASSERT_TRUE(w.SettingsPage().cmbPDFPaperSize->isEnabled());
    w.SettingsPage().cmbPDFPaperSize->setCurrentText("A4");
    w.SettingsPage().cmbPDFCompression->setCurrentIndex(0);
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    EXPECT_EQ(w.Job().Request().Pages().PDFPaperSize, "A4");
    EXPECT_EQ(w.Job().Request().Pages().PDFCompression, TIOPDFCompression::ioPDF_Uncompressed);

    const QString viewer = WriteArgsStub(path("viewer"));
    DefaultViewerProgram = viewer;
    w.DestinationPage().btnPreview3->click();
    ASSERT_TRUE(WaitForJob());
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination) << Boxes.join(" | ").toStdString();
    const QStringList opened = TakeStubArgs(viewer);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.at(0).endsWith(".pdf")) << opened.at(0).toStdString();

    const QString output = path("out/show.pdf");
    w.DestinationPage().rdbSaveToFile->click();
    w.DestinationPage().edtOutputFile->setText(output);
    w.DestinationPage().btnFinish3->click();
    ASSERT_TRUE(WaitForJob());
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
    QString info;
    ASSERT_EQ(runTool("pdfinfo", {output}, info), 0) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:.*\\(A4\\)"))) << info.toStdString();

    // Back from the job's choices: the page shows what the job holds.
    w.Job().Request().Pages().PDFPaperSize = "us letter";
    w.Job().Request().Pages().PDFCompression = TIOPDFCompression::ioPDF_LZW;
    w.Job().Request().Pages().Format = TSlideshowFormat::PDF;
    w.SetSelectedSlideshowFormat(TSlideshowFormat::PDF);
    EXPECT_EQ(w.SettingsPage().cmbPDFPaperSize->currentText(), "US Letter");
    EXPECT_EQ(w.SettingsPage().cmbPDFCompression->currentText(), "LZW");
    // Each compression item gives the job the compression it names (from LZW, so that each is a change).
    const std::pair<const char *, TIOPDFCompression> items[] = {
        {"None", TIOPDFCompression::ioPDF_Uncompressed},
        {"JPEG", TIOPDFCompression::ioPDF_JPEG},
        {"LZW", TIOPDFCompression::ioPDF_LZW}};
    for (const auto &[text, compression] : items) {
        w.SettingsPage().cmbPDFCompression->setCurrentText(text);
        EXPECT_EQ(w.Job().Request().Pages().PDFCompression, compression) << text;
    }
}

TEST_F(BurnDiskDialogTest, TestRunPlaysThePreviewAndGoesBack)
{
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(0);
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    // Burning is chosen, but a test run needs no burner. The preview plays in the media player.
    const QString player = WriteArgsStub(path("player"));
    MediaPlayerProgram = player;
    AppSettings().TestVideoSettings.DisplayMethod = 1;
    w.DestinationPage().rdbBurnToDisk->click();
    // The whole slideshow: its length is shorter than the stored test length.
    bool asked = false;
    WhenModal<TdlgTestSlideshow>([&](TdlgTestSlideshow &d) {
        asked = true;
        EXPECT_TRUE(d.rdbEntirePreview->isChecked());
        d.findChild<QPushButton *>("btnOK")->click();
    });
    w.DestinationPage().btnPreview3->click();
    EXPECT_TRUE(asked);
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    const QStringList played = TakeStubArgs(player);
    ASSERT_EQ(played.size(), 1);
    const QString preview = played.at(0);
    EXPECT_TRUE(probeMedia(preview).Ok);
    EXPECT_FALSE(w.Job().Folders().GetOutputChanged());
    EXPECT_TRUE(LogLines(w.Job()).contains("COMMENCING PREVIEW CREATION"));

    // The e-mail support link writes the log out first.
    w.GenerationPage().LinkLabel1->Click();
    EXPECT_EQ(services.DebugMails, 1);
}

TEST_F(BurnDiskDialogTest, CancellingARunningConversionKeepsTheWindow)
{
    TdlgBurnDisk &w = Open();
    SelectRow("8");
    w.FormatPage().btnNext1->click();
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(0);
    w.SettingsPage().btnNext2->click();
    w.DestinationPage().rdbSaveToFile->click();
    w.DestinationPage().edtOutputFile->setText(path("out/cancel.mpeg"));

    // While converting: closing the window asks first ("No" goes on), then Cancel with "Yes" stops.
    int step = 0;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (w.Job().State().JobState != jsConverting)
            return;
        if (step == 0) {
            step = 1;
            Answers = {mrNo};
            w.reject();
            EXPECT_TRUE(w.isVisible());
        } else if (step == 1) {
            step = 2;
            Answers = {mrYes};
            w.GenerationPage().btnCancel4->click();
        }
    });
    poll.start();
    w.DestinationPage().btnFinish3->click();
    ASSERT_TRUE(WaitForJob());
    poll.stop();
    ASSERT_EQ(step, 2);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpGeneration);
    EXPECT_EQ(Boxes.count("Are you sure you want to cancel generation of your slideshow?"), 2);
    EXPECT_TRUE(w.GenerationPage().memLog->toPlainText().contains("CONVERSION CANCELED!"));
    EXPECT_TRUE(w.Job().State().Cancelled);
    EXPECT_TRUE(w.Job().Folders().GetOutputChanged());
    EXPECT_TRUE(w.GenerationPage().btnPrevious4->isEnabled());
    // The page no longer reads as if the generation went on.
    EXPECT_EQ(w.windowTitle(), "Slideshow Creation Wizard - Generation Cancelled");
    EXPECT_EQ(w.GenerationPage().lblCurrentTask->text(), "Slideshow creation cancelled");
    EXPECT_TRUE(w.GenerationPage().memLog->toPlainText().endsWith("Slideshow creation cancelled"))
        << w.GenerationPage().memLog->toPlainText().toStdString();
    // Once stopped the window closes on "Cancel".
    w.GenerationPage().btnCancel4->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), mrCancel);
}

// "Cancel" while dvdauthor runs: the job stops it at once and the window closes as cancelled.
TEST_F(BurnDiskDialogTest, CancelWhileAuthoringStopsDVDAuthorAndCloses)
{
    const QString pidFile = path("dvdauthor.pid");
    const QString finished = path("dvdauthor.finished");
    DVDAuthorProgram =
        Script("slow-dvdauthor", "echo $$ > \"" + pidFile + ".new\"\nmv \"" + pidFile + ".new\" \"" +
                                     pidFile + "\"\nsleep 30\ntouch \"" + finished + "\"\n");
    TdlgBurnDisk &w = Open();
    w.FormatPage().btnNext1->click();
    w.SettingsPage().btnNext2->click();
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    w.DestinationPage().rdbSaveToFile->click();
    w.DestinationPage().edtOutputFile->setText(path("out/dvd") + u'/');
    bool pressed = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (pressed || w.Job().State().JobState != jsAuthoring || !QFile::exists(pidFile))
            return;
        pressed = true;
        w.GenerationPage().btnCancel4->click();
    });
    poll.start();
    w.DestinationPage().btnFinish3->click();
    ASSERT_TRUE(WaitForJob());
    poll.stop();
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), mrCancel);
    const pid_t pid = pid_t(readAll(pidFile).trimmed().toInt());
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "dvdauthor still runs";
    EXPECT_FALSE(QFile::exists(finished));
}

TEST_F(BurnDiskDialogTest, EmailVideoStartsItsJobFromTheSettingsPage)
{
    // Every path to a mail program is watched: the video goes out exactly once.
    const QString calls = path("mail-calls.txt");
    MailProgram = Script("mail", "echo \"$@\" >> \"" + calls + "\"\n");
    bool playable = false;
    services.OnMail = [&playable](const QString &file) { playable = probeMedia(file).Ok; };
    TdlgBurnDisk &w = Open(TBurnJobMode::EmailVideo);
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpSettings);
    EXPECT_FALSE(w.SettingsPage().btnPrevious2->isEnabled());
    EXPECT_EQ(w.Job().Request().GetSelectedSlideshowFormat(), TSlideshowFormat::MPEG2);
    w.SettingsPage().btnNext2->click();
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpGeneration);
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.result(), mrOk) << Boxes.join(" | ").toStdString();
    // The video's own work file is not offered for overwriting.
    EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join(" | ").toStdString();
    EXPECT_FALSE(w.isVisible());
    // The small video went to the mail program once, complete; it stays where the mail program finds
    // it after the wizard has closed.
    ASSERT_EQ(services.Mailed.size(), 1);
    EXPECT_FALSE(QFileInfo::exists(calls));
    EXPECT_TRUE(playable);
    EXPECT_EQ(QFileInfo(services.Mailed.at(0)).absolutePath(), MailedVideosFolder());
    EXPECT_TRUE(QFileInfo::exists(services.Mailed.at(0)));
    QFile::remove(services.Mailed.at(0));
}

TEST_F(BurnDiskDialogTest, GenerationPageOptionsAndDetails)
{
    AppSettings().BurnDefaults.DisplayExtraBurnDetails = false;
    TdlgBurnDisk &w = Open();
    EXPECT_TRUE(w.GenerationPage().pbrBuffer->isHidden());
    EXPECT_TRUE(w.GenerationPage().lblBuffer->isHidden());
    auto *more = w.GenerationPage().popBurnOptions->findChild<QAction *>("tbiMoreBurnDetail");
    auto *shutdown = w.GenerationPage().popBurnOptions->findChild<QAction *>("tbiShutdownOnCompletion");
    ASSERT_TRUE(more && shutdown);
    more->trigger();
    EXPECT_TRUE(w.Job().Log().GetExtraBurnDetails());
    EXPECT_TRUE(AppSettings().BurnDefaults.DisplayExtraBurnDetails) << "the choice is kept for the next job";
    EXPECT_FALSE(w.GenerationPage().pbrBuffer->isHidden());
    more->trigger();
    EXPECT_FALSE(AppSettings().BurnDefaults.DisplayExtraBurnDetails);
    EXPECT_TRUE(w.GenerationPage().pbrBuffer->isHidden());
    shutdown->trigger();
    EXPECT_TRUE(w.Job().State().ShutdownOnCompletion);
    // Progress as the job reports it.
    w.Job().Log().UpdateProgress("Creating Slideshow", "Creating Slideshow", 5, 55, 1, 2);
    EXPECT_EQ(w.GenerationPage().lblCurrentTask->text(), "Creating Slideshow");
    EXPECT_EQ(w.GenerationPage().pbrCurrent->value(), 50);
    EXPECT_EQ(w.GenerationPage().pbrTotal->maximum(), w.Job().Log().GetTotalProgressMaximum());
    EXPECT_EQ(w.GenerationPage().pbrTotal->value(), w.Job().Log().GetTotalProgressPosition());
}

// The settings page of "Other Video File" with a small MPEG-4 of the given size; then page 3.
void ChooseSmallMP4(TdlgBurnDisk &w, QSize size)
{
    for (int i = 0; i < w.FormatPage().cmbOutputFormat_->count(); ++i)
        if (IsFormatRow(*w.FormatPage().cmbOutputFormat_->item(i), "8"))
            w.FormatPage().cmbOutputFormat_->setCurrentRow(i);
    w.FormatPage().btnNext1->click();
    w.SettingsPage().cmbVideoFileFormat->setCurrentIndex(5);
    w.SettingsPage().cmbVideoFileCodec->setCurrentIndex(2);
    w.SettingsPage().spnVideoFileCustomX->SetValue(size.width());
    w.SettingsPage().spnVideoFileCustomY->SetValue(size.height());
    w.SettingsPage().btnNext2->click();
}

// "Test..." asks how much to make: the first minute of a slideshow of two minutes is made and shown;
// a video cut short is not reused, so the next "Test..." asks again, and "Cancel" starts nothing.
TEST_F(BurnDiskDialogTest, TestAsksItsLengthAndMakesOnlyThatMuch)
{
    TVtlProject project = ShortShowProject();
    project.DefaultDelay = 20;
    TdlgBurnDisk &w = Open(TBurnJobMode::Project, project, 6);
    // Fade 1 + 6 x 20 + 5 transitions + fade 1.
    ASSERT_FLOAT_EQ(w.Job().Estimates().GetTotalDisplayTime(), 127.0f);
    ChooseSmallMP4(w, QSize(160, 120));
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    const QString player = WriteArgsStub(path("player"));
    MediaPlayerProgram = player;
    AppSettings().TestVideoSettings.DisplayMethod = 1;
    ASSERT_TRUE(AppSettings().TestVideoSettings.TruncatePreview);
    ASSERT_EQ(AppSettings().TestVideoSettings.PreviewLength, 180);

    bool asked = false;
    WhenModal<TdlgTestSlideshow>([&](TdlgTestSlideshow &d) {
        asked = true;
        EXPECT_EQ(d.windowTitle(), "Test Slideshow");
        // Three stored minutes cover the slideshow: all of it is preset.
        EXPECT_TRUE(d.rdbEntirePreview->isChecked());
        EXPECT_EQ(d.spnPreviewLength->Value(), 3);
        EXPECT_FALSE(d.spnPreviewLength->isEnabled());
        d.rdbTruncatePreview->click();
        d.spnPreviewLength->SetValue(1);
        d.findChild<QPushButton *>("btnOK")->click();
    });
    w.DestinationPage().btnPreview3->click();
    ASSERT_TRUE(asked);
    ASSERT_EQ(w.ActivePage(), TWizardPage::wpGeneration) << Boxes.join(" | ").toStdString();
    ASSERT_TRUE(WaitForJob());
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination) << Boxes.join(" | ").toStdString();
    EXPECT_TRUE(AppSettings().TestVideoSettings.TruncatePreview);
    EXPECT_EQ(AppSettings().TestVideoSettings.PreviewLength, 60);
    const QStringList played = TakeStubArgs(player);
    ASSERT_EQ(played.size(), 1);
    // The preview is named as what it holds: a "Burn Video" test after the slideshow.
    EXPECT_EQ(QFileInfo(played.at(0)).fileName(), "Trip.mp4");
    const TProbe probe = probeMedia(played.at(0));
    ASSERT_TRUE(probe.Ok);
    // Past the minute by a still at most: 1 + 20 + 1 + 20 + 1 + 20 + 1 + 20, not the whole 127 seconds.
    EXPECT_GT(probe.FormatSeconds, 59.0);
    EXPECT_LT(probe.FormatSeconds, 86.0);
    // The wizard shows the whole slideshow's length again.
    EXPECT_FLOAT_EQ(w.Job().Estimates().GetTotalDisplayTime(), 127.0f);

    asked = false;
    WhenModal<TdlgTestSlideshow>([&](TdlgTestSlideshow &d) {
        asked = true;
        EXPECT_TRUE(d.rdbTruncatePreview->isChecked());
        EXPECT_EQ(d.spnPreviewLength->Value(), 1);
        d.rdbEntirePreview->click();
        d.findChild<QPushButton *>("btnCancel")->click();
    });
    w.DestinationPage().btnPreview3->click();
    ASSERT_TRUE(asked);
    EXPECT_EQ(w.ActivePage(), TWizardPage::wpDestination);
    QCoreApplication::processEvents();
    EXPECT_TRUE(jobsEnded->isEmpty());
    EXPECT_TRUE(AppSettings().TestVideoSettings.TruncatePreview);
    EXPECT_EQ(AppSettings().TestVideoSettings.PreviewLength, 60);
}

// With "Show Preview of Generation" on, a small window shows the frames as they are encoded, at its
// stored place, a third of the picture's size; it goes with the conversion. Closing it switches the
// preview off for good and keeps its place.
TEST_F(BurnDiskDialogTest, TheLivePreviewShowsTheFramesBeingEncoded)
{
    // The window stays to the end, the user closes it, or unticks "Show Preview of Generation".
    enum class TEnd
    {
        Kept,
        Closed,
        Unticked
    };
    for (const TEnd end : {TEnd::Kept, TEnd::Closed, TEnd::Unticked}) {
        SCOPED_TRACE(static_cast<int>(end));
        const bool closeIt = end != TEnd::Kept;
        AppSettings().BurnDefaults.ShowConversionPreview = true;
        AppSettings().BurnDefaults.PreviewConversiondlgPosX = 40;
        AppSettings().BurnDefaults.PreviewConversiondlgPosY = 30;
        TdlgBurnDisk &w = Open();
        ChooseSmallMP4(w, QSize(480, 360));
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpDestination);
        w.DestinationPage().rdbSaveToFile->click();
        w.DestinationPage().edtOutputFile->setText(
            path(QStringLiteral("out/shown%1.mp4").arg(static_cast<int>(end))));
        qint64 now = 0;
        w.Job().ConversionPreview().Clock = [&] { return now += 200; };

        int shownFrames = 0;
        bool photoSeen = false;
        bool closed = false;
        bool shownAfterClose = false;
        QPoint closedAt;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            TdlgPreviewConversion *form = w.ConversionPreviewForm();
            if (!form || !form->isVisible())
                return;
            if (closed) {
                shownAfterClose = true;
                return;
            }
            ++shownFrames;
            EXPECT_EQ(form->windowTitle(), "Slideshow Preview");
            EXPECT_EQ(form->pos(), QPoint(40, 30));
            EXPECT_EQ(form->size(), QSize(160, 120));
            const QImage shown = form->Image1->pixmap().toImage();
            if (shown.isNull() ||
                QColor(shown.pixel(shown.width() / 2, shown.height() / 2)) == QColor(Qt::black))
                return;
            photoSeen = true;
            const QString grabs = qEnvironmentVariable("VTL_GRAB_DIR");
            if (!grabs.isEmpty())
                form->grab().save(grabs + "/ConversionPreview.png");
            if (end == TEnd::Closed) {
                closedAt = form->pos();
                form->close();
                closed = true;
            } else if (end == TEnd::Unticked) {
                auto *show = w.GenerationPage().popBurnOptions->findChild<QAction *>("tbiShowConversion");
                ASSERT_TRUE(show);
                show->trigger();
                closed = true;
                // Gone at once, before another frame comes.
                EXPECT_FALSE(form->isVisible());
            }
        });
        poll.start();
        w.DestinationPage().btnFinish3->click();
        ASSERT_TRUE(WaitForJob());
        poll.stop();
        ASSERT_EQ(w.ActivePage(), TWizardPage::wpCompletion) << Boxes.join(" | ").toStdString();
        EXPECT_GT(shownFrames, 0);
        EXPECT_TRUE(photoSeen);
        EXPECT_FALSE(shownAfterClose);
        // The window went with the conversion; the setting is what the user left.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.ConversionPreviewForm(), nullptr);
        EXPECT_EQ(AppSettings().BurnDefaults.ShowConversionPreview, !closeIt);
        if (end == TEnd::Closed) {
            EXPECT_EQ(QPoint(AppSettings().BurnDefaults.PreviewConversiondlgPosX,
                             AppSettings().BurnDefaults.PreviewConversiondlgPosY),
                      closedAt);
        }
    }
}

} // namespace
