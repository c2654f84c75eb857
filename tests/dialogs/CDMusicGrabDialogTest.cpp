// The CD track dialog offscreen over a BIN/CUE image the test writes: the audio tracks listed with
// their times, the name rules, and a grab into the work folder as WAV and as MP3.
#include "dialogs/CDMusicGrabDialog.h"
#include "AudioCDImage.h"
#include "TestSupport.h"
#include "dialogs/ProgressDialog.h"
#include "model/Globals.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>
#include <vector>

namespace vtl {
namespace {

class CDMusicGrabDialogTest : public test::TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        cue = test::WriteAudioCDImage(tempDir.path(), QStringLiteral("disc"), {150, 75}, 0, samples);
        qputenv("VTL_BURN_DRIVES", cue.toLocal8Bit());
        savedBurner = AppSettings().StarBurnSettings;
        savedAdvanced = AppSettings().AdvancedOptions;
        savedTemp = AppSettings().TemporaryFolder;
        AppSettings().TemporaryFolder.clear();
        QDir().mkpath(path(QStringLiteral("work")));
    }
    void TearDown() override
    {
        qunsetenv("VTL_BURN_DRIVES");
        AppSettings().StarBurnSettings = savedBurner;
        AppSettings().AdvancedOptions = savedAdvanced;
        AppSettings().TemporaryFolder = savedTemp;
    }

    // Grabs through the modal dialog: the second track, named as given.
    QString GrabSecondTrack(const QString &name, const std::function<void(int)> &progress = {})
    {
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<TdlgCDMusicGrab *>(QApplication::activeModalWidget());
            if (!dialog || dialog->cmbMusicTrack->count() < 2)
                return;
            driver.stop();
            dialog->cmbMusicTrack->setCurrentIndex(1);
            dialog->edtTrackName->setText(name);
            QTest::mouseClick(dialog->btnOK, Qt::LeftButton);
        });
        driver.start();
        return GrabMusicFromCD(nullptr, path(QStringLiteral("work")), progress);
    }

    // Grabs the second track and presses "Cancel" in the grab's progress window as soon as it shows.
    // Whether the window showed.
    bool GrabAndCancel()
    {
        bool shown = false;
        QTimer canceller;
        canceller.setInterval(0);
        QObject::connect(&canceller, &QTimer::timeout, [&] {
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<TdlgProgress *>(widget); window && window->isVisible()) {
                    shown = true;
                    canceller.stop();
                    QTest::mouseClick(window->AfterStartCancel, Qt::LeftButton);
                }
        });
        canceller.start();
        EXPECT_TRUE(GrabSecondTrack(QStringLiteral("Cancelled")).isEmpty());
        canceller.stop();
        return shown;
    }

    QString cue;
    std::vector<QByteArray> samples;
    TStarBurnSettings savedBurner;
    TAdvancedOptions savedAdvanced;
    QString savedTemp;
    QStringList boxes;
    TScopedMessageHandler scriptedBoxes{[this](const TMessageRequest &request) {
        boxes << request.Text;
        return int((request.Buttons & mbYes) ? mrYes : mrOk);
    }};
};

TEST_F(CDMusicGrabDialogTest, ListsTheAudioTracksOfTheDisc)
{
    TdlgCDMusicGrab dialog;
    EXPECT_FALSE(dialog.btnOK->isEnabled());
    dialog.show();
    ASSERT_TRUE(test::WaitFor([&] { return dialog.cmbMusicTrack->count() == 2; }, 20000));
    // The whole of the track's text shows in the box, though the tracks came after the window showed.
    {
        QComboBox &combo = *dialog.cmbMusicTrack;
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        const QString text = combo.itemText(0);
        const QSize needed = combo.style()->sizeFromContents(
            QStyle::CT_ComboBox, &option,
            QSize(combo.fontMetrics().horizontalAdvance(text), combo.fontMetrics().height()), &combo);
        EXPECT_TRUE(test::WaitFor([&] { return combo.width() >= needed.width(); }, 2000))
            << combo.width() << " < " << needed.width();
    }
    EXPECT_EQ(dialog.cmbBurner->currentText(), QStringLiteral("disc.cue"));
    EXPECT_EQ(dialog.cmbMusicTrack->itemText(0), QStringLiteral("Track 1 (00:02)"));
    EXPECT_EQ(dialog.cmbMusicTrack->itemText(1), QStringLiteral("Track 2 (00:01)"));
    EXPECT_EQ(dialog.edtTrackName->text(), QStringLiteral("Track 1"));
    EXPECT_TRUE(dialog.btnOK->isEnabled());
    dialog.cmbMusicTrack->setCurrentIndex(1);
    EXPECT_EQ(dialog.edtTrackName->text(), QStringLiteral("Track 2"));
    // An empty name keeps the dialog open.
    dialog.edtTrackName->setText(QStringLiteral("   "));
    QTest::mouseClick(dialog.btnOK, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(boxes.value(0), QStringLiteral("You have not specified a name for your music track."));
}

TEST_F(CDMusicGrabDialogTest, ACancelledGrabLeavesNoFileAndTheBurnerChoiceAlone)
{
    AppSettings().StarBurnSettings.DiskBurnSelectedDevice = 3;
    for (const bool mp3 : {false, true}) {
        AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = mp3;
        EXPECT_TRUE(GrabAndCancel()) << mp3;
        EXPECT_TRUE(QDir(path(QStringLiteral("work"))).entryList(QDir::Files).isEmpty())
            << QDir(path(QStringLiteral("work"))).entryList(QDir::Files).join(u' ').toStdString();
        // Only the question of "Cancel": the grab ends without an error.
        EXPECT_EQ(boxes, QStringList{CancelProcessingQuestion});
        boxes.clear();
    }
    // The dialog keeps its own drive; the burn wizard's burner stays as it was.
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSelectedDevice, 3);
    TdlgCDMusicGrab dialog;
    dialog.show();
    ASSERT_TRUE(test::WaitFor([&] { return dialog.cmbMusicTrack->count() == 2; }, 20000));
    EXPECT_EQ(dialog.cmbBurner->currentText(), QStringLiteral("disc.cue"));
    EXPECT_EQ(dialog.cmbBurner->currentData().toString(), cue);
    emit dialog.cmbBurner->activated(0);
    EXPECT_EQ(AppSettings().StarBurnSettings.CDGrabSelectedDrive, cue);
    EXPECT_EQ(AppSettings().StarBurnSettings.DiskBurnSelectedDevice, 3);
}

TEST_F(CDMusicGrabDialogTest, GrabsTheTrackIntoTheWorkFolder)
{
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = false;
    const QString wav = GrabSecondTrack(QStringLiteral("  ../Song  "));
    EXPECT_EQ(wav, path(QStringLiteral("work/__Song.wav")));
    EXPECT_EQ(test::readAll(wav).mid(44), samples.at(1));
    // The same name again gets the next free name; MP3 preferred gives an MP3.
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = true;
    test::writeAll(path(QStringLiteral("work/Song.mp3")), "taken");
    const QString mp3 = GrabSecondTrack(QStringLiteral("Song"));
    EXPECT_EQ(mp3, path(QStringLiteral("work/Song (2).mp3")));
    EXPECT_GT(QFileInfo(mp3).size(), 1000);
}

TEST_F(CDMusicGrabDialogTest, TheProgressWindowNamesTheReadingAndTheConversion)
{
    const QString retrieving = QStringLiteral("Retrieving music track from your audio CD...");
    const QString converting = QStringLiteral("Converting your Audio file for compatibility...");
    const std::map<QString, QString> captions{{retrieving, QStringLiteral("Retrieving CD Music File")},
                                              {converting, QStringLiteral("Converting Audio File")}};
    for (const bool mp3 : {false, true}) {
        AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = mp3;
        // What the progress window says at each percent reported (999 ends the display).
        std::vector<std::pair<int, QString>> shown;
        // The window's caption under each message shown.
        std::map<QString, QString> captioned;
        const QString file = GrabSecondTrack(QStringLiteral("Shown"), [&](int percent) {
            if (percent == 999)
                return;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *window = qobject_cast<TdlgProgress *>(widget); window && window->isVisible()) {
                    shown.emplace_back(percent, window->lblmessage->text());
                    captioned[window->lblmessage->text()] = window->windowTitle();
                }
        });
        ASSERT_FALSE(file.isEmpty()) << mp3 << boxes.join(u' ').toStdString();
        ASSERT_FALSE(shown.empty()) << mp3;
        EXPECT_EQ(shown.front().second, retrieving) << mp3;
        bool convertingSeen = false;
        for (const auto &[percent, message] : shown) {
            if (message == converting) {
                convertingSeen = true;
                // The conversion fills the second half of the bar.
                EXPECT_GE(percent, 50) << mp3;
            } else {
                EXPECT_EQ(message, retrieving) << percent;
                // The reading is never named again once the conversion started.
                EXPECT_FALSE(convertingSeen) << percent;
                EXPECT_LE(percent, mp3 ? 50 : 100);
            }
        }
        EXPECT_EQ(convertingSeen, mp3);
        for (const auto &[message, caption] : captioned)
            EXPECT_EQ(caption, captions.at(message)) << message.toStdString();
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(CDMusicGrabDialogTest, ALongGrabKeepsItsWindowAliveAndStopsAtCancel)
{
    // Four minutes of sound as the second track, converted to MP3: seconds of work.
    cue = test::WriteAudioCDImage(tempDir.path(), QStringLiteral("long"), {150, 4 * 60 * 75}, 0, samples);
    qputenv("VTL_BURN_DRIVES", cue.toLocal8Bit());
    AppSettings().AdvancedOptions.AudioConversionFormat_IsMP3 = true;
    // Watches the progress window from this thread's timer: it only runs while the thread is free.
    QList<int> seen;
    QElapsedTimer sinceCancel;
    QTimer watcher;
    watcher.setInterval(10);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *window = qobject_cast<TdlgProgress *>(widget);
            if (!window || !window->isVisible())
                continue;
            EXPECT_TRUE(window->isModal());
            const int position = window->pbrProgress->value();
            if (seen.isEmpty() || seen.back() != position)
                seen << position;
            // Cancel once the conversion (the second half) is well under way.
            if (position > 70 && !sinceCancel.isValid()) {
                sinceCancel.start();
                QTest::mouseClick(window->AfterStartCancel, Qt::LeftButton);
            }
        }
    });
    watcher.start();
    EXPECT_TRUE(GrabSecondTrack(QStringLiteral("Long")).isEmpty());
    watcher.stop();
    ASSERT_TRUE(sinceCancel.isValid()) << "positions seen: " << seen.size();
    EXPECT_LT(sinceCancel.elapsed(), 1000);
    // The bar moved while the track was converted.
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](int p) { return p > 50 && p < 100; }), 3);
    EXPECT_EQ(boxes, QStringList{CancelProcessingQuestion});
    EXPECT_TRUE(QDir(path(QStringLiteral("work"))).entryList(QDir::Files).isEmpty())
        << QDir(path(QStringLiteral("work"))).entryList(QDir::Files).join(u' ').toStdString();
}

} // namespace
} // namespace vtl
