// The new project wizard without its window: the first free name, the project made at step 1 and
// kept as made when the name changes later, and a discard that deletes only what this run made.
#include "SessionTestSupport.h"

#include "editor/NewProjectWizard.h"
#include "model/VanteloIO.h"
#include "utility/FileRoutine.h"

#include <QDir>

namespace vtl::test {
namespace {

// The question of a changed project, as the main window asks it before giving the project up.
QString SaveQuestion(const QString &project)
{
    return QStringLiteral("Your Slideshow project, ") + QFileInfo(project).fileName() +
           QStringLiteral(", has changed.  Do you want to save it?");
}

class NewProjectWizardTest : public OneSessionTest
{
protected:
    void SetUp() override
    {
        OneSessionTest::SetUp();
        folder = path(QStringLiteral("Shows"));
        QDir().mkpath(folder);
        session->Settings().FDefaultSaveProjectFolder = folder;
    }
    QString folder;
};

TEST_F(NewProjectWizardTest, SuggestsTheFirstFreeName)
{
    TNewProjectWizard wizard(*session);
    wizard.Start();
    EXPECT_EQ(wizard.SuggestedName(), QStringLiteral("My Slideshow"));
    writeAll(folder + QStringLiteral("/My Slideshow.vtl"), "x");
    wizard.Start();
    EXPECT_EQ(wizard.SuggestedFolder(), folder);
    EXPECT_EQ(wizard.SuggestedName(), QStringLiteral("My Slideshow 2"));
}

TEST_F(NewProjectWizardTest, TypedNamesStayOneFileInsideTheFolder)
{
    for (const QString &name : {QStringLiteral("../../etc/passwd"), QStringLiteral(".."),
                                QStringLiteral("a/b"), QStringLiteral("  "), QString(60, u'x')}) {
        const QString file = TNewProjectWizard::ProjectFileFor(folder, name);
        EXPECT_EQ(QFileInfo(file).absolutePath(), folder) << name.toStdString();
        EXPECT_TRUE(file.endsWith(QStringLiteral(".vtl")));
        EXPECT_LE(QFileInfo(file).completeBaseName().size(), 50);
    }
}

TEST_F(NewProjectWizardTest, CancelAndYesDeletesOnlyWhatItMade)
{
    // The project open before, and the neighbours the wizard must leave.
    const QString old = folder + QStringLiteral("/Old.vtl");
    session->Files().ResetProjectToBlank(old, false, QStringLiteral("Old"));
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    const QString existing = folder + QStringLiteral("/My Slideshow.vtl");
    writeAll(existing, "keep");
    QDir().mkpath(folder + QStringLiteral("/My Slideshow"));
    writeAll(folder + QStringLiteral("/My Slideshow/keep.jpg"), "keep");

    TNewProjectWizard wizard(*session);
    wizard.Start();
    ASSERT_EQ(wizard.SuggestedName(), QStringLiteral("My Slideshow 2"));
    ASSERT_EQ(wizard.NextFromFirstStep(folder, wizard.SuggestedName(), false), TFirstStepResult::NextStep);
    const QString made = folder + QStringLiteral("/My Slideshow 2.vtl");
    EXPECT_EQ(wizard.CreatedProject(), made);
    EXPECT_EQ(session->Files().ProjectFileName(), made);
    // Going back and on again makes no second project.
    wizard.BackToFirstStep();
    ASSERT_EQ(wizard.NextFromFirstStep(folder, wizard.SuggestedName(), false), TFirstStepResult::NextStep);
    EXPECT_EQ(session->Files().ProjectFileName(), made);
    // The new project is saved and its work folder filled while the wizard runs.
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    const QString work = session->Files().GetWorkFolder(true);
    writeAll(work + QStringLiteral("copy.jpg"), "x");

    // No to the discard, then Yes to it and No to saving the new project.
    ScriptedMessages messages({mrNo, mrYes, mrNo});
    EXPECT_FALSE(wizard.CloseQuery());
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_TRUE(wizard.CloseQuery());
    EXPECT_EQ(messages.Texts,
              (QStringList{DiscardNewProjectText, DiscardNewProjectText, SaveQuestion(made)}));
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_FALSE(QFileInfo::exists(work));
    EXPECT_TRUE(QFile::exists(existing));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/My Slideshow/keep.jpg")));
    EXPECT_TRUE(QFile::exists(old));
    EXPECT_EQ(session->Files().ProjectFileName(), old);
}

TEST_F(NewProjectWizardTest, AWorkFolderTurnedIntoALinkIsNotFollowed)
{
    TNewProjectWizard wizard(*session);
    wizard.Start();
    ASSERT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("Trip"), false), TFirstStepResult::NextStep);
    const QString work = session->Files().GetWorkFolder(false);
    ASSERT_FALSE(work.isEmpty());
    const QString outside = path(QStringLiteral("outside"));
    QDir().mkpath(outside);
    writeAll(outside + QStringLiteral("/precious.jpg"), "x");
    ASSERT_TRUE(QFile::link(outside, ExcludeTrailingSlash(work)));
    ScriptedMessages messages({mrYes, mrNo});
    EXPECT_TRUE(wizard.CloseQuery());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/precious.jpg")));
}

TEST_F(NewProjectWizardTest, ARefusedResetStaysOnStepOneAndDiscardsNothing)
{
    const QString old = folder + QStringLiteral("/Old.vtl");
    session->Files().ResetProjectToBlank(old, false, QStringLiteral("Old"));
    session->Files().SetProjectHasChanged(false);
    AppSettings().AutoSaveProjects = false;
    TNewProjectWizard wizard(*session);
    wizard.Start();
    ScriptedMessages messages({mrCancel});
    EXPECT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("New"), false), TFirstStepResult::Refused);
    EXPECT_TRUE(wizard.CreatedProject().isEmpty());
    EXPECT_EQ(session->Files().ProjectFileName(), old);
    // Cancel now closes without the question.
    EXPECT_TRUE(wizard.CloseQuery());
    EXPECT_EQ(messages.Texts.size(), 1);
    EXPECT_EQ(session->Files().ProjectFileName(), old);
}

TEST_F(NewProjectWizardTest, InvalidFolderIsRefused)
{
    writeAll(path(QStringLiteral("plainfile")), "x");
    TNewProjectWizard wizard(*session);
    wizard.Start();
    ScriptedMessages messages;
    EXPECT_EQ(wizard.NextFromFirstStep(QString(), QStringLiteral("A"), false), TFirstStepResult::Invalid);
    EXPECT_EQ(wizard.NextFromFirstStep(path(QStringLiteral("plainfile/sub")), QStringLiteral("A"), false),
              TFirstStepResult::Invalid);
    EXPECT_EQ(messages.Texts, (QStringList{InvalidProjectFolderText, InvalidProjectFolderText}));
    EXPECT_TRUE(wizard.CreatedProject().isEmpty());
}

// Once the project is made, a name or folder changed on step 1 has no effect: the project keeps its
// file, title and work folder with what was added to it, and nothing is made under the new name.
TEST_F(NewProjectWizardTest, ANameOrFolderChangedAfterTheFirstNextChangesNothing)
{
    const QString other = path(QStringLiteral("Other"));
    const struct
    {
        const char *Name;
        QString Folder;
        QString Project;
    } cases[] = {{"name", folder, QStringLiteral("Second")},
                 {"folder", other, QStringLiteral("First")},
                 {"both", other, QStringLiteral("Second")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TNewProjectWizard wizard(*session);
        wizard.Start();
        ASSERT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("First"), false),
                  TFirstStepResult::NextStep);
        const QString first = folder + QStringLiteral("/First.vtl");
        ASSERT_EQ(session->Files().ProjectFileName(), first);
        ASSERT_TRUE(session->Files().SaveProject(false, false));
        const QString work = session->Files().GetWorkFolder(true);
        writeAll(work + QStringLiteral("copy.jpg"), "x");
        wizard.BackToFirstStep();
        EXPECT_EQ(wizard.NextFromFirstStep(c.Folder, c.Project, false), TFirstStepResult::NextStep);
        EXPECT_EQ(session->Files().ProjectFileName(), first);
        EXPECT_EQ(wizard.CreatedProject(), first);
        EXPECT_EQ(session->Files().GetSlideshowTitle(), QStringLiteral("First"));
        EXPECT_TRUE(QFile::exists(first));
        EXPECT_TRUE(QFile::exists(work + QStringLiteral("copy.jpg")));
        EXPECT_FALSE(QFileInfo::exists(c.Folder + u'/' + c.Project + QStringLiteral(".vtl")));
        EXPECT_FALSE(QFileInfo::exists(c.Folder + u'/' + c.Project));
        // Cancel still discards exactly what the first "Next" made (not saved when asked).
        ScriptedMessages messages({mrYes, mrNo});
        EXPECT_TRUE(wizard.CloseQuery());
        EXPECT_FALSE(QFile::exists(first));
        EXPECT_FALSE(QFileInfo::exists(work));
    }
}

// "Previous" from step 2 counts the project as unchanged, files added or not; "Skip this Wizard" then
// closes with the project marked changed, so that the files added are offered for saving.
TEST_F(NewProjectWizardTest, PreviousClearsTheChangedFlagAndSkipLeavesTheProjectToSave)
{
    TNewProjectWizard wizard(*session);
    wizard.Start();
    ASSERT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("Trip"), false), TFirstStepResult::NextStep);
    wizard.BackToFirstStep();
    EXPECT_FALSE(session->Files().ProjectChanged());
    ASSERT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("Trip"), false), TFirstStepResult::NextStep);
    session->Files().AppendFrame(MakeJpeg(path(QString()), 1));
    session->Files().SetProjectHasChanged(false);
    wizard.BackToFirstStep();
    EXPECT_FALSE(session->Files().ProjectChanged());
    EXPECT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("Trip"), true), TFirstStepResult::Close);
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_EQ(session->GetFrameCount(), 1);
}

// Yes to the discard question marks the new project changed and goes through opening the earlier
// project, which first offers to save the new one (asked even when projects are saved automatically).
// No: the earlier project comes back and the new file and work folder are gone. Yes: the new project is
// saved and kept with its work folder. Cancel: the wizard stays with the new project as it was.
TEST_F(NewProjectWizardTest, DiscardOffersToSaveTheNewProjectAndLosesNothing)
{
    AppSettings().AutoSaveProjects = true;
    const QString old = folder + QStringLiteral("/Old.vtl");
    session->Files().ResetProjectToBlank(old, false, QStringLiteral("Old"));
    session->Files().AppendFrame(MakeJpeg(path(QString()), 1));
    ASSERT_TRUE(session->Files().SaveProject(false, false));
    const QByteArray oldBytes = readAll(old);
    const struct
    {
        const char *Name;
        int Answer;
        bool Closes;
        bool Kept;
    } cases[] = {{"no", mrNo, true, false}, {"yes", mrYes, true, true}, {"cancel", mrCancel, false, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        session->Files().LoadProjectFile(old, false, false);
        ASSERT_EQ(session->Files().ProjectFileName(), old);
        TNewProjectWizard wizard(*session);
        wizard.Start();
        const QString name = QString::fromLatin1(c.Name);
        ASSERT_EQ(wizard.NextFromFirstStep(folder, name, false), TFirstStepResult::NextStep);
        const QString made = wizard.CreatedProject();
        ASSERT_EQ(made, folder + u'/' + name + QStringLiteral(".vtl"));
        const QString work = session->Files().GetWorkFolder(true);
        ASSERT_TRUE(QFile::copy(MakeJpeg(path(QString()), 2), work + QStringLiteral("copy.jpg")));
        session->Files().AppendFrame(work + QStringLiteral("copy.jpg"));
        session->Files().AppendFrame(MakeJpeg(path(QString()), 3));
        wizard.BackToFirstStep();

        ScriptedMessages messages({mrYes, c.Answer});
        EXPECT_EQ(wizard.CloseQuery(), c.Closes);
        EXPECT_EQ(messages.Texts, (QStringList{DiscardNewProjectText, SaveQuestion(made)}));
        EXPECT_EQ(QFileInfo::exists(work + QStringLiteral("copy.jpg")), c.Kept);
        EXPECT_EQ(readAll(old), oldBytes);
        if (c.Closes) {
            EXPECT_EQ(session->Files().ProjectFileName(), old);
            EXPECT_EQ(session->GetFrameCount(), 1);
            EXPECT_EQ(QFileInfo::exists(made), c.Kept);
            if (c.Kept) {
                // The saved project holds the two frames added in the wizard.
                session->Files().LoadProjectFile(made, false, false);
                EXPECT_EQ(session->GetFrameCount(), 2);
            }
        } else {
            EXPECT_EQ(session->Files().ProjectFileName(), made);
            EXPECT_EQ(session->GetFrameCount(), 2);
            EXPECT_TRUE(session->Files().ProjectChanged());
            EXPECT_EQ(wizard.CreatedProject(), made);
            // A second Cancel, now without saving: the new project is discarded.
            ScriptedMessages again({mrYes, mrNo});
            EXPECT_TRUE(wizard.CloseQuery());
            EXPECT_FALSE(QFileInfo::exists(made));
            EXPECT_FALSE(QFileInfo::exists(work));
            EXPECT_EQ(session->Files().ProjectFileName(), old);
        }
    }
}

TEST_F(NewProjectWizardTest, FinishEmptiesWhatWasUnticked)
{
    TNewProjectWizard wizard(*session);
    wizard.Start();
    ASSERT_EQ(wizard.NextFromFirstStep(folder, QStringLiteral("Trip"), false), TFirstStepResult::NextStep);
    session->Files().AppendFrame(MakeJpeg(path(QString()), 1));
    session->Project().Transitions = QStringLiteral("111");
    session->Project().MotionEffects = QStringLiteral("111");
    session->MusicList() = {QStringLiteral("Silence~5")};
    wizard.SetDefaultDisplayTime(7);
    EXPECT_EQ(View.ShownDefaultDelay, 7) << "the main window shows the time while the wizard is open";
    wizard.Finish({.Transitions = true, .Music = false, .MotionEffects = false});
    EXPECT_EQ(session->Project().DefaultDelay, 7);
    EXPECT_EQ(session->Project().Transitions, QStringLiteral("111"));
    EXPECT_TRUE(session->Project().MotionEffects.isEmpty());
    EXPECT_TRUE(session->MusicList().isEmpty());
    EXPECT_TRUE(session->Files().ProjectChanged());
    EXPECT_EQ(wizard.FileCountText(), QStringLiteral("Your slideshow contains 1 images"));
}

} // namespace
} // namespace vtl::test
