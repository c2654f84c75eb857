/*
 * Exercises TUndoWithIni, which keeps one snapshot in an INI store and leaves saving and restoring
 * to callbacks. SaveUndo runs the save callback and reports a change; Undo runs the restore
 * callback, empties the store and reports a change again. Most tests use the small Document, whose
 * counters show which callbacks ran, and the last one plugs in the real project writer and reader.
 * The beep handler is shared by the whole program, so a guard swaps it and puts it back.
 */
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "model/UndoWithIni.h"
#include "model/VanteloIO.h"
#include "platform/IniFiles.h"
#include "utility/FileRoutine.h"

namespace vtl {
namespace {

// A tiny document whose state is one text, snapshot in the undo store as INI.
struct Document
{
    QString State = QStringLiteral("first");
    // Count the calls of the three callbacks, so a test can tell a skipped call from one without
    // effect.
    int Saves = 0;
    int Restores = 0;
    int Changes = 0;
    bool FailSave = false;

    // The callbacks hold the address of this Document, so it must stay in place and outlive the
    // undo object. The tests declare the document first, which makes it die last.
    std::unique_ptr<TUndoWithIni> MakeUndo()
    {
        return std::make_unique<TUndoWithIni>(
            [this](TUndoWithIni &undo) {
                ++Saves;
                undo.Store().WriteString(QStringLiteral("Doc"), QStringLiteral("State"), State);
                // Thrown after the write, so the failure leaves a snapshot that is already partly
                // in the store.
                if (FailSave)
                    throw Exception(QStringLiteral("disk full"));
            },
            [this](TUndoWithIni &undo) {
                ++Restores;
                State = undo.Store().ReadString(QStringLiteral("Doc"), QStringLiteral("State"), QString());
            },
            [this](TUndoWithIni &) { ++Changes; });
    }
};

class BeepCounter
{
public:
    // SetBeepHandler hands back the handler it replaces, which the destructor installs again.
    // Beeps is declared before FPrevious and is therefore zero before the handler can run.
    BeepCounter()
        : FPrevious(TUndoWithIni::SetBeepHandler([this] { ++Beeps; }))
    {}
    ~BeepCounter() { TUndoWithIni::SetBeepHandler(FPrevious); }
    int Beeps = 0;

private:
    std::function<void()> FPrevious;
};

TEST(UndoWithIni, UndoRestoresTheSnapshotAndNamesIt)
{
    Document doc;
    auto undo = doc.MakeUndo();
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(undo->GetUndoCaption(), QStringLiteral("Undo"));

    undo->SaveUndo(QStringLiteral("Set Project Options"), QStringLiteral("style"));
    doc.State = QStringLiteral("second");
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_EQ(undo->GetUndoCaption(), QStringLiteral("Undo Set Project Options"));
    EXPECT_EQ(undo->UndoData(), QStringLiteral("style"));
    EXPECT_EQ(doc.Changes, 1);

    undo->Undo();
    EXPECT_EQ(doc.State, QStringLiteral("first"));
    EXPECT_EQ(doc.Restores, 1);
    EXPECT_EQ(doc.Changes, 2);
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(undo->UndoData(), QString());
    // A snapshot is used up by its undo: the store has no sections left.
    QStringList sections;
    undo->Store().ReadSections(sections);
    EXPECT_TRUE(sections.isEmpty());
}

TEST(UndoWithIni, OnlyTheLastSnapshotIsKept)
{
    Document doc;
    auto undo = doc.MakeUndo();
    undo->SaveUndo(QStringLiteral("One"));
    doc.State = QStringLiteral("second");
    undo->SaveUndo(QStringLiteral("Two"));
    doc.State = QStringLiteral("third");
    undo->Undo();
    EXPECT_EQ(doc.State, QStringLiteral("second"));
}

TEST(UndoWithIni, EmptyDescriptionRecordsNothingButReportsAChange)
{
    Document doc;
    auto undo = doc.MakeUndo();
    undo->SaveUndo(QStringLiteral("One"));
    doc.State = QStringLiteral("second");
    // Without a description the save callback is skipped and snapshot "One" stays, so the undo
    // below goes back past this change to "first".
    undo->SaveUndo(QString());
    EXPECT_EQ(doc.Saves, 1);
    EXPECT_EQ(doc.Changes, 2);
    EXPECT_EQ(undo->GetUndoCaption(), QStringLiteral("Undo One"));
    undo->Undo();
    EXPECT_EQ(doc.State, QStringLiteral("first"));
}

TEST(UndoWithIni, NothingToUndoOnlyBeeps)
{
    BeepCounter beeps;
    Document doc;
    auto undo = doc.MakeUndo();
    undo->Undo();
    EXPECT_EQ(beeps.Beeps, 1);
    EXPECT_EQ(doc.Restores, 0);
    EXPECT_EQ(doc.Changes, 0);
}

TEST(UndoWithIni, DisabledOrFailedSnapshotsLeaveNothingToUndo)
{
    Document doc;
    auto undo = doc.MakeUndo();
    undo->SaveUndo(QStringLiteral("One"));
    // Disabling also drops the snapshot already taken, and the SaveUndo that follows does not
    // reach the save callback.
    undo->SetEnabled(false);
    EXPECT_FALSE(undo->CanUndo());
    undo->SaveUndo(QStringLiteral("Two"));
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(undo->GetUndoCaption(), QStringLiteral("Undo"));
    EXPECT_EQ(doc.Saves, 1);

    undo->SetEnabled(true);
    doc.FailSave = true;
    // The exception of the callback does not leave SaveUndo; the half-made snapshot just does not
    // count.
    undo->SaveUndo(QStringLiteral("Three"));
    EXPECT_FALSE(undo->CanUndo());
    // One change for each of the three SaveUndo calls, whether or not it took a snapshot.
    EXPECT_EQ(doc.Changes, 3);
}

TEST(UndoWithIni, FailedRestoreKeepsTheSnapshot)
{
    Document doc;
    auto undo = std::make_unique<TUndoWithIni>(
        [&doc](TUndoWithIni &u) {
            u.Store().WriteString(QStringLiteral("Doc"), QStringLiteral("State"), doc.State);
        },
        [](TUndoWithIni &) { throw Exception(QStringLiteral("cannot read")); }, nullptr);
    undo->SaveUndo(QStringLiteral("One"));
    // Unlike a failed save, a failed restore reaches the caller, and the snapshot stays so that
    // the undo can be tried again.
    EXPECT_THROW(undo->Undo(), Exception);
    EXPECT_TRUE(undo->CanUndo());
    EXPECT_EQ(undo->Store().ReadString(QStringLiteral("Doc"), QStringLiteral("State"), {}),
              QStringLiteral("first"));
}

TEST(UndoWithIni, StoreIsNamedInThePrivateTemporaryFolderAndNeverWritten)
{
    QString name;
    {
        Document doc;
        auto undo = doc.MakeUndo();
        name = undo->StoreFileName();
        const QString fileName = QFileInfo(name).fileName();
        EXPECT_TRUE(fileName.startsWith(QStringLiteral("_kv_undo_"))) << name.toStdString();
        EXPECT_TRUE(fileName.endsWith(QStringLiteral(".tmp")));
        // The prefix has 9 characters and ".tmp" has 4, together 13. For "_kv_undo_42.tmp", with
        // 15 characters, mid(9, 2) gives "42".
        const int number = fileName.mid(9, fileName.size() - 13).toInt();
        EXPECT_GE(number, 0);
        EXPECT_LT(number, 1000);
        EXPECT_EQ(QFileInfo(name).absolutePath() + u'/', GetTempFolder());
        undo->SaveUndo(QStringLiteral("One"));
        // The snapshot lives in memory; the file name is merely reserved for it, and destroying
        // the object does not write it either.
        EXPECT_FALSE(QFile::exists(name));
        EXPECT_EQ(undo->Store().FileName(), name);
    }
    EXPECT_FALSE(QFile::exists(name));
}

TEST(UndoWithIni, ProjectSnapshotRoundTrip)
{
    TVtlProjectContents contents;
    TVtlFrameRecords frames;
    SetDefaultProjectSettings(contents.Project);
    contents.Frames = {QStringLiteral("/p/a.jpg"), QStringLiteral("/p/b.mp4")};
    frames.SetCaption(QStringLiteral("/p/a.jpg"), QStringLiteral("Caption\nwith a break"));
    contents.Music = {QStringLiteral("Silence~3")};

    TUndoWithIni undo(
        [&](TUndoWithIni &u) { WriteVtlProject(u.Store(), QString(), contents, frames, nullptr); },
        [&](TUndoWithIni &u) {
            // Cleared first, so the caption checked at the end can only come from the store.
            frames.Clear();
            ReadVtlProject(u.Store(), QString(), contents, frames, nullptr);
        },
        nullptr);
    undo.SaveUndo(QStringLiteral("Retime Frames"));
    const TVtlProjectContents before = contents;
    contents.Frames.removeLast();
    contents.Project.DefaultDelay = 9;
    frames.SetCaption(QStringLiteral("/p/a.jpg"), QString());
    undo.Undo();
    EXPECT_EQ(contents.Frames, before.Frames);
    EXPECT_EQ(contents.Music, before.Music);
    // 5 is the default that was in force when the snapshot was taken, not the 9 set afterwards.
    EXPECT_EQ(contents.Project.DefaultDelay, 5);
    EXPECT_EQ(frames.GetCaption(QStringLiteral("/p/a.jpg")), QStringLiteral("Caption\nwith a break"));
}

} // namespace
} // namespace vtl
