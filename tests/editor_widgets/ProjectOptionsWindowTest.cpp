// The slideshow properties through the real main window: the transition ticked there is the one the
// preview plays, Cancel after a refused value leaves the project as it was, and the dialog's look.
#include "../output/FakeMediaDevice.h"
#include "AudioCDImage.h"
#include "MainWindowTestSupport.h"
#include "ModalSupport.h"

#include "dialogs/CDMusicGrabDialog.h"
#include "dialogs/ProjectOptionsDialog.h"
#include "dialogs/RecSoundDialog.h"
#include "editor/MainMusic.h"
#include "editor/MainSession.h"
#include "editor/ProjectDialogs.h"
#include "editor/ProjectOptions.h"
#include "editor/SessionFolders.h"
#include "editor/SlideshowDetails.h"
#include "editor/widgets/MainWindow.h"
#include "editor/widgets/MainWizardCommands.h"
#include "output/MediaDevice.h"
#include "output/SilenceFiles.h"
#include "output/widgets/WavStreamRecorder.h"
#include "platform/Dialogs.h"
#include "platform/ImageIO.h"
#include "platform/Registry.h"
#include "render/widgets/ImageView.h"
#include "utility/Routine.h"
#include "utility/SystemRoutine.h"
#include "utility/ThumbnailLayout.h"
#include "utility/widgets/BitBtn.h"
#include "utility/widgets/ColorComboBox.h"
#include "utility/widgets/FontComboBox.h"
#include "utility/widgets/ListRoutine.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <set>

namespace vtl::test {
namespace {

// What "Play File" did with the one song of a project.
struct TPlayFileResult
{
    // Both flags start at the value the callers treat as a failure: they expect PlayEnabled true
    // and StillDown false. If the dialog never opens, or the action stops before the button is
    // pressed, the test fails instead of passing on untouched defaults.
    bool PlayEnabled = false;
    bool StillDown = true;
    QStringList Told;
};

// The slideshow properties run modally, so the call that opens them returns only when they are
// closed. Each test therefore registers its steps with WhenShown first, then opens the dialog, and
// reads the results afterwards from locals the steps captured by reference. Steps that fail to
// close the dialog would hold up the test.
class ProjectOptionsWindowTest : public MainWindowFixture
{
protected:
    // Opens Slideshow Properties on a project whose music is one song, selects it on the music page and
    // presses "Play File" with the scripted player.
    TPlayFileResult PlayTheOnlySong(const QString &song, TFakeMediaDevice::TScript &script)
    {
        // The factory hands the fake device a reference to the caller's script, so the caller can
        // read script.Calls after this method has returned. Declared before the window, the
        // factory is destroyed after it and stays in force for the window's whole life.
        TScopedMediaDeviceFactory factory{[&script] { return std::make_unique<TFakeMediaDevice>(script); }};
        auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
        window->Session().MusicList() = QStringList{song};
        TPlayFileResult result;
        // Messages are answered at once with OK and their text is kept, so none waits for a user
        // and the caller can compare the exact wording.
        TScopedMessageHandler handler([&result](const TMessageRequest &request) {
            result.Told << request.Text;
            return mrOk;
        });
        // Must be registered before the action is triggered below, because that call does not come
        // back until the dialog has closed.
        WhenShown([&result](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(poMusic);
            // Pending events are handled after the page switch, before the row's rectangle is
            // measured for the click.
            QApplication::processEvents();
            ASSERT_EQ(dialog.lbxBGMusic->count(), 1) << result.Told.join(u'|').toStdString();
            const QRect row = dialog.lbxBGMusic->visualItemRect(dialog.lbxBGMusic->item(0));
            // The row is selected with a real mouse click, sent to the viewport because
            // visualItemRect gives viewport coordinates. The button's enabled state is read
            // afterwards, so it reflects what the selection did.
            QTest::mouseClick(dialog.lbxBGMusic->viewport(), Qt::LeftButton, {}, row.center());
            result.PlayEnabled = dialog.btnPlaySound->isEnabled();
            dialog.btnPlaySound->click();
            // The button is a checkable one: checked means it is still down and playing, unchecked
            // means it has popped up again after a failure.
            result.StillDown = dialog.btnPlaySound->isChecked();
            dialog.btnCancel->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
        return result;
    }

    // Runs action on the slideshow properties once they are shown; action closes them.
    static void WhenShown(const std::function<void(TdlgProjectOptions &)> &action)
    {
        // The timer has no parent and lives on the heap because it must outlast this function,
        // which returns before the dialog exists. It fires inside the dialog's own modal event
        // loop, and that is how the action gets to run while the opening call is blocked.
        auto *timer = new QTimer;
        timer->setInterval(20);
        // The action is captured by value: the parameter is a reference that is no longer valid
        // when the timer fires.
        QObject::connect(timer, &QTimer::timeout, [timer, action] {
            // The cast gives null when no modal widget is active or when another one is in front,
            // and the timer then simply tries again 20 ms later.
            auto *dialog = qobject_cast<TdlgProjectOptions *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the action runs, since many actions process events themselves
            // (processEvents, RunFor, qWaitFor). A timer still running would fire inside them and
            // start the same action a second time.
            timer->stop();
            // Deleted later and not at once, because this code runs inside the timer's own timeout
            // signal and uses what its lambda captured.
            timer->deleteLater();
            // A failed ASSERT inside an action returns from that action alone, before its closing
            // click. The closer is a local of the handler, so its destructor runs on that path as
            // well as after a normal end.
            const TModalCloser closer(dialog);
            action(*dialog);
        });
        timer->start();
    }

    // Matches the whole text, so "5" ticks neither "15" nor "50". All other items are unticked,
    // and when no text matches the list ends with nothing ticked.
    static void TickOnly(QListWidget &list, const QString &id)
    {
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setCheckState(list.item(i)->text() == id ? Qt::Checked : Qt::Unchecked);
    }

    // The transition types the preview runs while it plays the project once.
    static std::set<int> PlayedTransitions(TfrmMain &window)
    {
        // Starts the preview, waits until the session reports it running, then samples the view
        // until the run is over. The numbers returned are the engine's, which are one higher than
        // the position in the project's Transitions string: position 0 plays as 1 and position 5
        // as 6.
        Named<QAction>(window, "actPreviewSS")->trigger();
        EXPECT_TRUE(RunUntil([&] { return window.Session().State().FPreviewRunning; }));
        std::set<int> types;
        auto *view = Named<TImageView>(window, "ieImage");
        // The condition does the collecting as a side effect: each time RunUntil evaluates it, the
        // transition of that moment is added to the set. A transition must therefore last long
        // enough to be seen by at least one evaluation.
        EXPECT_TRUE(RunUntil(
            [&] {
                // Read only while a transition is running, so a number the engine still holds
                // between two transitions is not counted as played.
                if (view->TransitionRunning())
                    types.insert(view->Engine().Transition);
                // The wait ends when the session drops its running flag, so the project must not
                // loop. ShortTimes switches looping off and keeps the run well inside the 60
                // seconds allowed.
                return !window.Session().State().FPreviewRunning;
            },
            60000))
            << "the run does not end";
        return types;
    }

    // The project allows this one transition and no other.
    static void ExpectOnlyTransition(TfrmMain &window, int id)
    {
        // Transitions holds one character per transition, '1' for allowed, and the position is the
        // id. For id 5 the string has to start with 000001 and hold no other '1'. The length is
        // asserted first; as everywhere in a helper, that failure leaves only the helper and the
        // calling test goes on.
        const QString transitions = window.Session().Project().Transitions;
        ASSERT_EQ(transitions.size(), TransitionSelectionLength);
        EXPECT_EQ(transitions.count(u'1'), 1);
        EXPECT_EQ(transitions.indexOf(u'1'), id);
    }

    // The design format ("Design for:") the main window reads at start.
    static void DesignFor(int format)
    {
        // Has to be called before Start, because the main window reads the value while starting; a
        // window already open would not take it up.
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo"), true));
        reg.WriteString(QStringLiteral("OptimizeOutputForFormat"), QString::number(format));
    }

    QString MediaFolder()
    {
        // The folder lies under the fixture's own path, and mkpath also succeeds when it is
        // already there, so this can be called repeatedly.
        const QString folder = path(QStringLiteral("media"));
        QDir().mkpath(folder);
        return folder;
    }

    // A one-second clip made by ffmpeg; empty when it could not be made.
    QString MakeClip()
    {
        const QString video = MediaFolder() + QStringLiteral("/clip.mpg");
        // A clip made earlier in the same test folder is used again, which spares a second ffmpeg
        // run.
        if (QFileInfo::exists(video))
            return video;
        QProcess ffmpeg;
        // The picture comes from ffmpeg's built-in test source, so no input file is needed; that
        // source gives pictures only, and the clip has no audio stream. The -y option answers the
        // overwrite question in advance, since nobody is there to type. A missing ffmpeg leaves no
        // file, which the callers catch by asserting that the name is not empty.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                      QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                      QStringLiteral("testsrc=size=160x120:rate=10"), QStringLiteral("-t"),
                      QStringLiteral("1"), video});
        ffmpeg.waitForFinished(60000);
        return QFileInfo::exists(video) ? video : QString();
    }

    // One second of 8 kHz mono silence.
    static void WriteSilentWav(const QString &file)
    {
        // Builds the file in memory: a 44-byte header followed by 2 * 8000 = 16000 bytes of
        // samples, 16044 bytes in total.
        constexpr quint32 rate = 8000;
        QByteArray data;
        QDataStream out(&data, QIODevice::WriteOnly);
        // WAV numbers are little-endian while QDataStream writes big-endian by default. Without
        // this line all sizes and rates in the header would be misread.
        out.setByteOrder(QDataStream::LittleEndian);
        // The tags go out with writeRawData because streaming a C string with << would put a
        // length in front of it and add its terminating zero.
        out.writeRawData("RIFF", 4);
        // The RIFF size counts what follows it: 36 more header bytes plus the samples, here 16036.
        out << quint32(36 + 2 * rate);
        out.writeRawData("WAVEfmt ", 8);
        // The format block is 16 bytes long: PCM (1), one channel, 8000 samples per second, 16000
        // bytes per second, 2 bytes per sample frame, 16 bits per sample. The byte rate and frame
        // size must agree with the other fields.
        out << quint32(16) << quint16(1) << quint16(1) << rate << quint32(2 * rate) << quint16(2)
            << quint16(16);
        out.writeRawData("data", 4);
        out << quint32(2 * rate);
        // Zero is the silent level of signed 16-bit samples. The bytes are appended to the array
        // directly, which is fine here because the stream is not used again.
        data.append(QByteArray(2 * rate, '\0'));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    static void ShortTimes(TfrmMain &window)
    {
        // Keeps a full preview run short and makes it end. PlayedTransitions waits for the end of
        // the run, so LoopSlideshow has to be off; the transition keeps a duration of 1 so that
        // the sampling can see it.
        TVtlProject &p = window.Session().Project();
        p.DefaultDelay = 1;
        p.TransitionDuration = 1;
        p.SlideshowFadeInOut = 0;
        p.LoopSlideshow = false;
    }
};

// Plays the preview twice, before and after the dialog. The first run shows that the project's own
// choice is what plays, so the different result of the second can only come from the tick made in
// the dialog.
TEST_F(ProjectOptionsWindowTest, TheTransitionTickedThereIsTheOneThePreviewPlays)
{
    auto window = Start({MakeProject(QStringLiteral("Coast"), 3)});
    ShortTimes(*window);
    // A selection with only position 0 allowed: a '1' followed by zeros up to the full length. The
    // engine reports that transition as 1.
    QString only(TransitionSelectionLength, u'0');
    only[0] = u'1';
    window->Session().Project().Transitions = only;
    EXPECT_EQ(PlayedTransitions(*window), std::set<int>{1});

    WhenShown([](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poTransitions);
        ASSERT_TRUE(dialog.chkUseTransitions->isChecked());
        // The entry with the text "5" is stored at position 5 of the project's string, and the
        // engine then plays it as 6. The two different numbers expected below are the same
        // transition.
        TickOnly(*dialog.cbxTransitions, QStringLiteral("5"));
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    ExpectOnlyTransition(*window, 5);
    // An accepted change also has to mark the project as changed, apart from being stored in it.
    EXPECT_TRUE(window->Session().Files().ProjectChanged());
    EXPECT_EQ(PlayedTransitions(*window), std::set<int>{6});
}

// Presses OK with input the dialog refuses and then Cancel. The project is compared as a whole
// with a copy taken beforehand, so a field written during the refused OK would show.
TEST_F(ProjectOptionsWindowTest, CancelAfterARefusedValueLeavesTheProject)
{
    auto window = Start({MakeProject(QStringLiteral("Hills"), 2)});
    // A copy and not a reference: Project() returns the live object, which would be equal to
    // itself whatever the dialog did.
    const TVtlProject before = window->Session().Project();
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrOk;
    });
    int pageAfterOK = -1;
    WhenShown([&pageAfterOK](TdlgProjectOptions &dialog) {
        // The title is a change the dialog has no reason to refuse. It is there to show that a
        // refused OK does not store the valid part of the input.
        dialog.edtSlideshowTitle->setText(QStringLiteral("Changed"));
        // The General page is put in front so that the jump to the page with the refused value can
        // be seen: a dialog that stayed where it was would report poGeneral.
        dialog.pgcProject->setCurrentIndex(poGeneral);
        // Transitions switched on with none of them ticked is the combination that OK refuses.
        dialog.chkUseTransitions->setChecked(true);
        for (int i = 0; i < dialog.cbxTransitions->count(); ++i)
            dialog.cbxTransitions->item(i)->setCheckState(Qt::Unchecked);
        dialog.btnOK->click();
        // Read between the two clicks, while the dialog is still open after the refused OK.
        pageAfterOK = dialog.ActivePage();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(pageAfterOK, poTransitions);
    // The whole list is compared, so a second message, for example one raised by Cancel, would
    // fail the test too.
    EXPECT_EQ(asked, QStringList{QStringLiteral("You have not selected any transition effects.")});
    // The length fields are the details display's, refreshed when the window is idle.
    TVtlProject after = window->Session().Project();
    // These two fields are set equal before the comparison because they can change without the
    // dialog; every other field still has to match.
    after.SlideshowLength = before.SlideshowLength;
    after.SlideshowSizeAsDVD = before.SlideshowSizeAsDVD;
    EXPECT_EQ(after, before);
}

// Watches one pixel beside an upright picture. The picture is white and the new background red, so
// the two cannot be confused.
TEST_F(ProjectOptionsWindowTest, OKShowsTheFrameOnTheNewBackground)
{
    // An upright picture: the preview shows the background beside it.
    const QString folder = path(QStringLiteral("upright"));
    QDir().mkpath(folder);
    auto window = Start(
        {SaveProject(QStringLiteral("Upright"), {MakeJpeg(folder, 1, QSize(240, 320), QColor(Qt::white))})});
    auto *view = Named<TImageView>(*window, "ieImage");
    // Samples the view at one fortieth of its width and half its height. In a view of 800 by 600
    // that is x = 20, while a picture of 240 by 320 fitted to the height is 450 wide and leaves
    // 175 pixels on each side. The point therefore lies on the background.
    const auto leftEdge = [view] {
        const QImage shot = view->grab().toImage();
        return shot.pixelColor(shot.width() / 40, shot.height() / 2);
    };
    ASSERT_TRUE(RunUntil([&] { return !view->IsEmpty(); }));
    RunFor(300); // the preview settles: no red comes before OK
    const QColor before = leftEdge();
    // If the background were red already, the wait at the end would succeed without the dialog
    // having done anything.
    ASSERT_NE(before, QColor(Qt::red));

    WhenShown([](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poGeneral);
        dialog.cmbBackground->setCurrentIndex(0);
        // A TColor keeps red in its lowest byte, so 0x0000FF is red and not blue.
        dialog.colorBackground->SetColorValue(ColorConst(0x0000FF));
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    // The colour is polled and not read once, which gives the view time to redraw after OK. When
    // the wait fails, the message names the colour found.
    EXPECT_TRUE(RunUntil([&] { return leftEdge() == QColor(Qt::red); })) << leftEdge().name().toStdString();
}

// The motion and transition previews play over the background chosen on the General page, also one
// changed while the dialog is open: a gradient from red to blue, then plain green.
TEST_F(ProjectOptionsWindowTest, TheEffectPreviewsTakeTheChosenBackground)
{
    auto window = Start({MakeProject(QStringLiteral("Dusk"), 2)});
    // What each of the two previews was using, copied out while the dialog exists. The colours
    // start as invalid ones, which equal none of the expected colours, so a preview that was not
    // reached fails the checks.
    struct
    {
        QString Page;
        QColor Colour;
        QColor Colour2;
        TImageViewBackgroundStyle Style = TImageViewBackgroundStyle::Solid;
    } seen[2];
    WhenShown([&seen](TdlgProjectOptions &dialog) {
        // Sets the background on the General page. Style 1 is the gradient between both colours
        // and style 0 the plain first colour.
        const auto choose = [&dialog](int style, TColor colour, TColor colour2) {
            dialog.pgcProject->setCurrentIndex(poGeneral);
            dialog.cmbBackground->setCurrentIndex(style);
            dialog.colorBackground->SetColorValue(colour);
            dialog.cmbbgcolor2->SetColorValue(colour2);
            // Set from code the colour boxes report no change: the preview is redrawn as a pick does.
            dialog.UpdateBackgroundPreview();
        };
        // Makes the first real effect of the page current, starts its preview and records the
        // background the preview view was given. Rows whose text begins with '>' are category
        // headers and cannot be previewed, so they are passed over. The target is an auto
        // parameter because the struct has no name.
        const auto play = [&dialog](int page, QListWidget &list, TImageView &view, auto &into) {
            dialog.pgcProject->setCurrentIndex(page);
            for (int i = 0; i < list.count(); ++i)
                if (!list.item(i)->text().startsWith(u'>')) {
                    list.setCurrentRow(i);
                    break;
                }
            // The view's background is reset first, so that what is read afterwards was put there
            // by this preview. The wait below takes any colour other than black as the sign that
            // it ran; a test that chose black here would wait in vain.
            view.SetBackground({});
            dialog.RestartPreviewTimer();
            // qWaitFor keeps processing events, so the dialog's preview timer can fire although
            // this code itself runs inside a timer's handler.
            EXPECT_TRUE(QTest::qWaitFor([&] { return view.Background().Colour != QColor(Qt::black); },
                                        ConditionWaitMs))
                << "the preview did not run";
            into.Colour = view.Background().Colour;
            into.Colour2 = view.Background().Colour2;
            into.Style = view.Background().Style;
        };
        // In TColor order these are red (0x0000FF) and blue (0xFF0000).
        choose(1, ColorConst(0x0000FF), ColorConst(0xFF0000));
        dialog.chkUseMotionEffects->setChecked(true);
        play(poImageMotion, *dialog.cbxMotionEffects, *dialog.ieMotionPreview, seen[0]);
        // The second choice is made in the same open dialog, after a preview has already run with
        // the gradient. A background remembered from the first preview would show up as red here.
        choose(0, ColorConst(0x00FF00), ColorConst(0x00FF00));
        dialog.chkUseTransitions->setChecked(true);
        play(poTransitions, *dialog.cbxTransitions, *dialog.ieTransitionPreview, seen[1]);
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(seen[0].Style, TImageViewBackgroundStyle::Gradient);
    EXPECT_EQ(seen[0].Colour, QColor(Qt::red));
    EXPECT_EQ(seen[0].Colour2, QColor(Qt::blue));
    EXPECT_EQ(seen[1].Style, TImageViewBackgroundStyle::Solid);
    EXPECT_EQ(seen[1].Colour, QColor(Qt::green));
}

// Opens the caption page of a fresh project and cancels, changing nothing: the values read are the
// ones a user would start from. The locals start at 0, which none of the three checks accepts.
TEST_F(ProjectOptionsWindowTest, CustomCaptionsOfANewShowStartReadable)
{
    auto window = Start({MakeProject(QStringLiteral("Fresh"), 2)});
    int size = 0;
    TColor colour = 0;
    TColor shadow = 0;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        size = dialog.spnCaptionFontSize->value();
        colour = dialog.cmbCaptionFontColor->ColorValue();
        shadow = dialog.cmbCaptionShadowColor->ColorValue();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(size, 18);
    EXPECT_EQ(colour, clRed);
    EXPECT_EQ(shadow, clWhite);
}

// The captions' "Background:" list offers no colour: the stored no-colour value shows as that entry,
// and after a colour was chosen it can be chosen again, which OK keeps.
TEST_F(ProjectOptionsWindowTest, TheCaptionBackgroundOffersNoColourAgainAfterAColour)
{
    auto window = Start({MakeProject(QStringLiteral("Backdrop"), 1)});
    // Stored directly in the project before the dialog opens, so that the dialog has to find the
    // list entry that stands for it.
    window->Session().Project().FrameCaptions.CaptionBackgroundColor = clNone;
    int noneRow = -1;
    int shownRow = -1;
    // Starts as no colour, so red can be found here only if the choice made below took effect.
    TColor afterRed = clNone;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        TColorComboBox &box = *dialog.cmbCaptionBGColor;
        // Looks the entry up by its colour and not by its text. The custom colour row is left out
        // so that it cannot be taken for the no-colour entry.
        for (int row = 0; row < box.count(); ++row)
            if (row != kCustomColorIndex && box.ItemColor(row) == clNone)
                noneRow = row;
        shownRow = box.currentIndex();
        // Chosen as a user chooses: the row becomes current and the list says it was picked.
        const auto choose = [&box](int row) {
            box.setCurrentIndex(row);
            // QComboBox emits activated only when a user picks a row, not when the index is set
            // from code. Without this signal, code that waits for a pick would not run.
            Q_EMIT box.activated(row);
        };
        // Red comes in between because the stored value was no colour to begin with; choosing only
        // that entry would prove nothing.
        choose(box.findText(ColorToString(clRed)));
        afterRed = box.ColorValue();
        // When no such entry was found the step is left out and the dialog still closes normally;
        // the assertion after the dialog then reports the missing entry.
        if (noneRow >= 0)
            choose(noneRow);
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    ASSERT_GE(noneRow, 0) << "no entry for no colour";
    EXPECT_EQ(shownRow, noneRow);
    EXPECT_EQ(afterRed, clRed);
    EXPECT_EQ(window->Session().Project().FrameCaptions.CaptionBackgroundColor, clNone);
}

// The caption font box is the program's font box: the captions' font shows under its own name, served
// by a metric-compatible family or not listed at all, and an OK keeps it.
TEST_F(ProjectOptionsWindowTest, TheCaptionFontKeepsItsNameThroughOK)
{
    auto window = Start({MakeProject(QStringLiteral("Fonts"), 1)});
    // One name that may be served by a substitute family and one that no system should have. The
    // dialog must neither show nor store a replacement for either.
    for (const QString &font : {QStringLiteral("Arial"), QStringLiteral("No Such Family")}) {
        SCOPED_TRACE(font.toStdString());
        window->Session().Project().FrameCaptions.CaptionFontName = font;
        QString shown;
        int listRows = 0;
        WhenShown([&](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(poFrameCaptions);
            shown = dialog.cmbCaptionFontName->FontName();
            // The length of the drop-down list is the mark by which the program's own font box is
            // recognised; it is compared with the constant for those boxes.
            listRows = dialog.cmbCaptionFontName->maxVisibleItems();
            dialog.btnOK->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
        EXPECT_EQ(shown, font);
        EXPECT_EQ(listRows, kFontDropDownCount);
        EXPECT_EQ(window->Session().Project().FrameCaptions.CaptionFontName, font);
    }
}

// A shadow style older versions stored and the captions draw as none is offered as none, so that an OK
// leaves the captions as they were drawn; a position outside the six is offered at the nearest end.
TEST_F(ProjectOptionsWindowTest, StoredCaptionCodesOutsideTheListsAreOfferedAsTheyAreDrawn)
{
    auto window = Start({MakeProject(QStringLiteral("Older"), 1)});
    // A reference into the live project: the assignments below change what the dialog is about to
    // read.
    TFrameCaptions &stored = window->Session().Project().FrameCaptions;
    // A caption type has to be set, because with the type "None" the caption fields are greyed
    // anyway. Only then does a greyed shadow colour say something about the shadow style.
    stored.SetCaptionType(TCaptionType::FileName);
    // Neither code has a row of its own. Style 3 has to appear as row 0, no shadow; position 8
    // lies past the six positions 0 to 5 and has to appear as row 5, the bottom right.
    stored.CaptionShadowStyle = 3;
    stored.CaptionPosition = 8;
    int shownStyle = -1;
    int shownPosition = -1;
    // Starts as true because the test expects the box to be disabled; a dialog that never opened
    // would otherwise pass this check.
    bool shadowColourOn = true;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        shownStyle = dialog.cmbCaptionShadowStyle->currentIndex();
        shownPosition = dialog.cmbCaptionPosition->currentIndex();
        shadowColourOn = dialog.cmbCaptionShadowColor->isEnabled();
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(shownStyle, 0);
    EXPECT_FALSE(shadowColourOn);
    EXPECT_EQ(shownPosition, 5);
    const TFrameCaptions &kept = window->Session().Project().FrameCaptions;
    // After OK the captions are read through the getters, so the comparison is about the meaning
    // of what is kept and not about the stored number.
    EXPECT_EQ(kept.GetCaptionShadowStyle(), TTextShadowStyle::None);
    EXPECT_EQ(kept.GetCaptionPosition(), TOverlayPosition::BottomRight);
}

// The caption sample shows the date of the frame shown, the photo's EXIF date as the preview shows it,
// not today's or the file's.
TEST_F(ProjectOptionsWindowTest, TheCaptionSampleShowsThePhotosDate)
{
    const QString folder = path(QStringLiteral("dated"));
    QDir().mkpath(folder);
    const QString photo = MakeJpeg(folder, 1, QSize(320, 240));
    {
        // The date is written into the JPEG before the project is opened, and the block ends the
        // life of the image object before the window loads the same file.
        TImageIO io;
        ASSERT_TRUE(io.LoadFromFile(photo));
        io.Params.EXIF_HasEXIF = true;
        // EXIF writes dates with colons: year, month and day, then the time. This is 1 May 2010.
        io.Params.EXIF_DateTimeOriginal = QStringLiteral("2010:05:01 14:30:00");
        ASSERT_TRUE(io.SaveToFile(photo));
    }
    auto window = Start({SaveProject(QStringLiteral("Dated"), {photo})});
    // The sample takes its date from the frame on display, so the dialog must not be opened before
    // the window has a current file.
    ASSERT_TRUE(RunUntil([&] { return !window->Session().State().FCurrentFile.isEmpty(); }));
    QString sample;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        dialog.cmbFrameCaption->setCurrentIndex(2);
        sample = dialog.lblCaptionSample->text();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    // Used only in the failure message. The short date depends on the system's locale and may
    // carry the year with four or two digits, so the check accepts "2010" as well as "/10".
    const QString expected = QLocale().toString(QDate(2010, 5, 1), QLocale::ShortFormat);
    EXPECT_TRUE(sample.contains(QStringLiteral("2010")) || sample.contains(QStringLiteral("/10")))
        << sample.toStdString() << " (" << expected.toStdString() << ")";
    // The test has just written the photo, so the file's own date falls in the current year. The
    // absence of that year rules out both today's date and the file's date.
    EXPECT_FALSE(sample.contains(QString::number(QDate::currentDate().year()))) << sample.toStdString();
}

// The default music of a new show is counted as 8 seconds long, and so long it is: Slideshow
// Properties measures it so, and an OK that changed nothing leaves the show's music length alone.
TEST_F(ProjectOptionsWindowTest, TheDefaultMusicLastsTheEightSecondsAShowCountsForIt)
{
    // The default music is looked up in the program folder, so the folder is pointed at the data
    // shipped with the program. The guard puts the empty setting back at the end, also when an
    // assertion leaves the test early, since the setting is static and would reach later tests.
    TSessionFolders::SetProgramFolder(QStringLiteral(VTL_SHIPPED_DATA "/"));
    const auto programFolder = qScopeGuard([] { TSessionFolders::SetProgramFolder(QString()); });
    auto window = Start({MakeProject(QStringLiteral("Fresh"), 2)});
    TMainSession &session = window->Session();
    // SetDefaultMusicIfNone acts on an empty list only, so any music already there is taken out
    // first.
    session.MusicList().clear();
    session.Music().SetDefaultMusicIfNone();
    ASSERT_EQ(session.MusicList().size(), 1);
    ASSERT_TRUE(session.MusicList().first().endsWith(QStringLiteral("Music/Background.mp3")));
    // The length counted when the default music is set, before the dialog has looked at the file.
    // The dialog then shows the length it finds itself, and OK stores it, so both ways of arriving
    // at 8 seconds have to agree.
    ASSERT_EQ(session.Project().BackgroundMusicLength, 8);
    QString shown;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        QApplication::processEvents();
        shown = dialog.lblMusicDuration->text();
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(shown, QStringLiteral("Length: ") + FormatDuration(8, TDurationForm::Short));
    EXPECT_EQ(session.Project().BackgroundMusicLength, 8) << "an OK that changed nothing changed the length";
}

// The caption sample is drawn as the show draws captions: in the chosen colour, and larger and bolder
// as the size and bold are chosen.
TEST_F(ProjectOptionsWindowTest, TheCaptionSampleTakesTheChosenFontSizeColourAndBold)
{
    auto window = Start({MakeProject(QStringLiteral("Sample"), 1)});
    struct TLook
    {
        int Size;
        bool Bold;
    };
    // Each look changes one thing from the look before it: first the size, then bold. The heights
    // of the first two and the pixel counts of the last two can therefore be compared directly.
    const TLook looks[] = {{12, false}, {24, false}, {24, true}};
    QList<int> inkPixels;
    QList<int> inkHeights;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        // A caption type with text, no shadow and no background: the red pixels counted below then
        // belong to the letters alone.
        dialog.cmbFrameCaption->setCurrentIndex(1);
        dialog.cmbCaptionShadowStyle->setCurrentIndex(0);
        dialog.cmbCaptionBGColor->SetColorValue(clNone);
        dialog.cmbCaptionFontColor->SetColorValue(clRed);
        // Setting the colour from code reports no change, so the signal is sent by hand to make
        // the sample follow.
        emit dialog.cmbCaptionFontColor->OnChange();
        for (const TLook &look : looks) {
            dialog.spnCaptionFontSize->setValue(look.Size);
            dialog.chkCaptionFontBold->setChecked(look.Bold);
            QApplication::processEvents();
            // Converted to a fixed 32-bit format so that the colour of each pixel is read the same
            // way on every platform.
            const QImage shot =
                dialog.lblCaptionSample->grab().toImage().convertToFormat(QImage::Format_RGB32);
            int pixels = 0;
            // The limits start crossed over, top below the picture and bottom above it. If no red
            // pixel is found, bottom - top + 1 is -1 - height + 1 = -height, which the maximum
            // with 0 turns into a height of 0.
            int top = shot.height();
            int bottom = -1;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x) {
                    const QRgb p = shot.pixel(x, y);
                    // Counts clearly red pixels. Letter edges blended with a light background,
                    // such as 255, 128, 128, are left out, so smoothing does not inflate the
                    // count.
                    if (qRed(p) > 180 && qGreen(p) < 90 && qBlue(p) < 90) {
                        ++pixels;
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            inkPixels << pixels;
            inkHeights << std::max(0, bottom - top + 1);
            shot.save(path(QStringLiteral("CaptionSample%1%2.png").arg(look.Size).arg(look.Bold ? "b" : "")));
        }
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    ASSERT_EQ(inkPixels.size(), 3);
    EXPECT_GT(inkPixels[0], 20) << "the sample is not in the chosen colour";
    // Going from 12 to 24 should about double the height; half as much again is asked for, which
    // leaves room for rounding. From 9 pixels the limit is 9 * 3 / 2 = 13, so at least 14 are
    // needed.
    EXPECT_GT(inkHeights[1], inkHeights[0] * 3 / 2) << "a larger size did not draw larger";
    // Bold is measured by the amount of ink, since the height hardly changes. More than a tenth
    // extra is required: from 200 pixels the limit is 220.
    EXPECT_GT(inkPixels[2], inkPixels[1] * 11 / 10) << "bold did not draw bolder";
}

// Opens the dialog once for each page and saves a picture of it for a person to look at. The only
// thing checked is that a picture could be taken.
TEST_F(ProjectOptionsWindowTest, GrabTheDialog)
{
    auto window = Start({MakeProject(QStringLiteral("Lake"), 2)});
    for (const int page : {poGeneral, poTransitions, poMusic}) {
        WhenShown([this, page](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(page);
            // Runs the event loop inside the dialog's handler; this is one of the places that rely
            // on WhenShown having stopped its timer first.
            RunFor(600); // the page settles for its picture
            const QImage shot = dialog.grab().toImage();
            EXPECT_FALSE(shot.isNull());
            shot.save(path(QStringLiteral("SlideshowProperties%1.png").arg(page)));
            // With VTL_GRAB_FOLDER set, a second copy goes to that folder, outside the test's own
            // one. The folder has to exist already, as nothing here creates it.
            if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
                shot.save(qEnvironmentVariable("VTL_GRAB_FOLDER") +
                          QStringLiteral("/SlideshowProperties%1.png").arg(page));
            dialog.btnCancel->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
    }
}

// Goes all the way round: a mouse click on a check box, OK, the stored string, the reopened dialog
// and the preview that plays. The click goes through the list's own mouse handling, which
// setCheckState would bypass.
TEST_F(ProjectOptionsWindowTest, TheTransitionListShowsItsBoxesAndAClickOnOneKeepsTheChoice)
{
    auto window = Start({MakeProject(QStringLiteral("Bay"), 3)});
    ShortTimes(*window);
    // An empty selection string, as opposed to one full of zeros; the check box for using
    // transitions is therefore ticked explicitly in the dialog.
    window->Session().Project().Transitions.clear();
    const QString pageFlip = QStringLiteral("5");
    QImage shot;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poTransitions);
        dialog.chkUseTransitions->setChecked(true);
        QListWidget &list = *dialog.cbxTransitions;
        // Only items a user can tick are cleared. Setting a check state on a category header would
        // give it a box that it is not meant to have.
        for (int i = 0; i < list.count(); ++i)
            if (list.item(i)->flags().testFlag(Qt::ItemIsUserCheckable))
                list.item(i)->setCheckState(Qt::Unchecked);
        // value(0) gives a null pointer when nothing matches, which the assertion catches, where
        // first() on an empty list would be an error.
        QListWidgetItem *item = list.findItems(pageFlip, Qt::MatchExactly).value(0);
        ASSERT_NE(item, nullptr);
        list.scrollToItem(item);
        // A mouse click reaches a row only if it lies in the visible part of the list, so the test
        // waits until the scrolling has brought it there.
        ASSERT_TRUE(
            RunUntil([&] { return list.viewport()->rect().contains(list.visualItemRect(item).center()); }));
        // The box where the user sees it: its left part, at the row's height.
        const QRect row = list.visualItemRect(item);
        // The item was unticked a moment ago. If the click were handled twice, once by the list
        // and once by the dialog, the second toggle would undo the first and the check below would
        // fail.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(row.left() + 10, row.center().y()));
        EXPECT_EQ(item->checkState(), Qt::Checked);
        // Grabbed before OK, while the dialog still exists; the picture is saved afterwards.
        shot = dialog.grab().toImage();
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    ExpectOnlyTransition(*window, 5);
    ASSERT_FALSE(shot.isNull());
    shot.save(path(QStringLiteral("TransitionsPage.png")));
    if (!qEnvironmentVariableIsEmpty("VTL_GRAB_FOLDER"))
        shot.save(qEnvironmentVariable("VTL_GRAB_FOLDER") +
                  QStringLiteral("/SlideshowPropertiesTransitions.png"));

    // Opened again, the list shows that choice ticked.
    Qt::CheckState shown = Qt::Unchecked;
    // Counts the ticks in the whole list, so that the one expected tick is also the only one. A
    // header without a box reads as unticked and adds nothing.
    int ticked = 0;
    WhenShown([&](TdlgProjectOptions &dialog) {
        QListWidget &list = *dialog.cbxTransitions;
        for (int i = 0; i < list.count(); ++i)
            ticked += list.item(i)->checkState() == Qt::Checked ? 1 : 0;
        shown = list.findItems(pageFlip, Qt::MatchExactly).value(0)->checkState();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(shown, Qt::Checked);
    EXPECT_EQ(ticked, 1);
    EXPECT_EQ(PlayedTransitions(*window), std::set<int>{6});
}

// Reads the entries of the custom caption box and cancels. It samples the list with the first
// entry, one IPTC macro, the EXIF group and a minimum size, so adding macros does not break it
// unless the first place changes.
TEST_F(ProjectOptionsWindowTest, TheCustomCaptionListOffersEveryMacro)
{
    auto window = Start({MakeProject(QStringLiteral("Macros"), 2)});
    QStringList offered;
    WhenShown([&](TdlgProjectOptions &dialog) {
        for (int i = 0; i < dialog.edtCaptionCustomText->count(); ++i)
            offered << dialog.edtCaptionCustomText->itemText(i);
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    // value(0) gives an empty string for an empty list, so that case ends as a normal failure and
    // not as a crash.
    EXPECT_EQ(offered.value(0), QStringLiteral("%Filename%"));
    EXPECT_TRUE(offered.contains(QStringLiteral("%IPTC-City%"))) << offered.join(u' ').toStdString();
    // Any macro beginning with "%EXIF-" is enough; the named one is just the example.
    EXPECT_TRUE(offered.contains(QStringLiteral("%EXIF-Date-Time-Original%")) ||
                std::any_of(offered.begin(), offered.end(),
                            [](const QString &m) { return m.startsWith(QStringLiteral("%EXIF-")); }));
    EXPECT_GT(offered.size(), 20);
}

// A sound source that hands a second of quiet stereo sound at once.
class QuietSource : public TPcmSource
{
public:
    // Fills the buffer with one second of zero bytes in the format asked for and returns it open
    // for reading, at its start. The device is a member of this object, so the caller does not own
    // it and may read from it only while the source lives.
    QIODevice *Start(const TWavFormat &format, QString &) override
    {
        FBuffer.setData(QByteArray(format.BytesPerSecond(), '\0'));
        FBuffer.open(QIODevice::ReadOnly);
        return &FBuffer;
    }
    // Closing matters for a source that is started again: QBuffer accepts new data only while it
    // is closed.
    void Stop() override { FBuffer.close(); }

private:
    QBuffer FBuffer;
};

// Drives two dialogs, one inside the other: the slideshow properties and the recorder they open.
// The recorder's steps are queued before the button that opens it is pressed.
TEST_F(ProjectOptionsWindowTest, RecordNowAddsTheRecordingToThePlayList)
{
    // The factory is a global setting, so it is installed before the window starts and reset to
    // nullptr once the dialog has closed.
    SetPcmSourceFactory([] { return std::make_unique<QuietSource>(); });
    auto window = Start({MakeProject(QStringLiteral("Voice"), 2)});
    QString recorderTitle;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        // Queued first, because the click on btnRecordNow stays inside the recorder's event loop
        // until the recorder closes. If no recorder is in front after 50 ms, the steps are skipped
        // and the title stays empty, which the check below reports.
        QTimer::singleShot(50, [&recorderTitle] {
            auto *recorder = ActiveModal<TdlgRecSound>();
            if (!recorder)
                return;
            recorderTitle = recorder->windowTitle();
            // Recording can be stopped right after it was started: the quiet source has its full
            // second ready at once, so no real time has to pass.
            recorder->btnRecord->click();
            recorder->btnStop->click();
            recorder->btnSave->click();
        });
        dialog.btnRecordNow->click();
        dialog.btnOK->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    SetPcmSourceFactory(nullptr);
    EXPECT_EQ(recorderTitle, QStringLiteral("Record Narration"));
    const QStringList music = window->Session().MusicList();
    ASSERT_EQ(music.size(), 1);
    EXPECT_TRUE(music.first().endsWith(QStringLiteral(".wav"))) << music.first().toStdString();
    // A 44-byte WAV header plus one second of 16-bit stereo at 44100 Hz, 4 bytes per sample frame:
    // 44 + 176400 = 176444 bytes. The size shows that the whole second was written and that the
    // header is the plain one.
    EXPECT_EQ(QFileInfo(music.first()).size(), 44 + 4 * 44100);
}

// What the dialog made in the work folder stays with Cancel, only the play list is left as it was: a
// recording and a track grabbed from a CD (here a disc image the test writes) are the only copies there
// are.
enum class TMadeSound
{
    Recording,
    CDTrack,
};

// Adds a parameter to the fixture so that one test body covers both ways of making a sound;
// GetParam decides which button is pressed.
class MadeSoundCancelTest : public ProjectOptionsWindowTest, public testing::WithParamInterface<TMadeSound>
{};

// Compares three states of the work folder: before the dialog, with the new sound made, and after
// Cancel. The last two have to be the same, while the project's play list stays empty.
TEST_P(MadeSoundCancelTest, CancelKeepsTheSoundTheDialogMade)
{
    SetPcmSourceFactory([] { return std::make_unique<QuietSource>(); });
    std::vector<QByteArray> samples;
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("cd"))));
    const QString cue =
        WriteAudioCDImage(path(QStringLiteral("cd")), QStringLiteral("disc"), {150}, 0, samples);
    // The disc image is announced through the environment as a drive to read from, so it is set
    // before the window starts. It is removed again at the end, because the environment is shared
    // by the whole test process.
    qputenv("VTL_BURN_DRIVES", cue.toLocal8Bit());
    auto window = Start({MakeProject(QStringLiteral("Voice"), 2)});
    const QString work = window->Session().Files().GetWorkFolder(true);
    ASSERT_FALSE(work.isEmpty());
    // The folder may hold files already, so the later count is compared with this one and not with
    // zero.
    const QStringList before = QDir(work).entryList(QDir::Files);
    QStringList madeDuringTheDialog;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        if (GetParam() == TMadeSound::Recording) {
            QTimer::singleShot(50, [] {
                auto *recorder = ActiveModal<TdlgRecSound>();
                if (!recorder)
                    return;
                recorder->btnRecord->click();
                recorder->btnStop->click();
                recorder->btnSave->click();
            });
            dialog.btnRecordNow->click();
        } else {
            // A local timer is enough here: the click on btnAddCDMusic below returns only when the
            // grab dialog has closed, so the timer outlives its use.
            QTimer driver;
            driver.setInterval(20);
            QObject::connect(&driver, &QTimer::timeout, [&driver] {
                auto *grab = qobject_cast<TdlgCDMusicGrab *>(QApplication::activeModalWidget());
                // Waits for the dialog and also for its track list, since OK makes sense only once
                // there is a track to grab.
                if (!grab || grab->cmbMusicTrack->count() < 1)
                    return;
                // Stopped before the click, so that no later tick presses OK a second time while
                // the track is being copied.
                driver.stop();
                QTest::mouseClick(grab->btnOK, Qt::LeftButton);
            });
            driver.start();
            dialog.btnAddCDMusic->click();
        }
        // Taken while the dialog is still open, so that the effect of Cancel can be seen
        // separately from that of making the sound.
        madeDuringTheDialog = QDir(work).entryList(QDir::Files);
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    SetPcmSourceFactory(nullptr);
    qunsetenv("VTL_BURN_DRIVES");
    // Without this check the comparison of the two lists below would also pass if no sound had
    // been made at all.
    ASSERT_GT(madeDuringTheDialog.size(), before.size()) << "nothing was made";
    EXPECT_EQ(QDir(work).entryList(QDir::Files), madeDuringTheDialog);
    EXPECT_TRUE(window->Session().MusicList().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sounds, MadeSoundCancelTest,
                         testing::Values(TMadeSound::Recording, TMadeSound::CDTrack));

// A show for the computer screen may have its video after a photo. The handler would answer Yes to
// a question about moving the videos, so the unchanged frame order at the end shows, along with
// the list of questions, that no move took place.
TEST_F(ProjectOptionsWindowTest, TheVideoSoundTrackOfAScreenShowIsTakenWhereverItsVideosStand)
{
    DesignFor(4); // the computer screen
    const QString photo = MakeJpeg(MediaFolder(), 1, QSize(320, 240));
    const QString video = MakeClip();
    ASSERT_FALSE(video.isEmpty());
    auto window = Start({SaveProject(QStringLiteral("Clips"), {photo, video})});
    // The session learns what the frames are only after the start, so the test waits until it
    // knows of the video before opening the dialog.
    ASSERT_TRUE(RunUntil([&] { return window->Session().HasVideos(); }));
    // Set to false so that the true expected at the end has to come from the dialog.
    window->Session().Project().UseVideoSoundTrack = false;
    QStringList asked;
    TScopedMessageHandler handler([&](const TMessageRequest &request) {
        asked << request.Text;
        return mrYes;
    });
    bool panelShown = false;
    bool videoChosen = false;
    WhenShown([&](TdlgProjectOptions &dialog) {
        // isHidden looks at the panel's own state, where isVisible would also depend on the
        // panel's parents being shown.
        panelShown = !dialog.pnlVideoSound->isHidden();
        dialog.rdbVideoSound->click();
        videoChosen = dialog.rdbVideoSound->isChecked();
        dialog.btnOK->click();
    });
    // Opened directly on the music page and not through the menu action. The call blocks just like
    // the action does, so WhenShown has to come first here too.
    window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(poMusic, false, true);
    EXPECT_TRUE(panelShown);
    // A show for the computer screen plays each video's sound where the video stands: no question.
    EXPECT_FALSE(asked.contains(VideoSoundtrackQuestion));
    EXPECT_TRUE(videoChosen);
    EXPECT_EQ(window->Session().FrameList().Items(), (QStringList{photo, video}));
    EXPECT_TRUE(window->Session().Project().UseVideoSoundTrack);
}

// Designed for a DVD, the videos give the sound track only when they come first: the dialog opens with
// the music chosen for a show whose video follows a photo, and choosing the videos' sound asks to move
// them; Yes runs "Move Videos to Start", No keeps the music.
TEST_F(ProjectOptionsWindowTest, TheVideoSoundTrackOfADiscShowAsksToPutTheVideosFirst)
{
    DesignFor(2); // a DVD
    const QString photo = MakeJpeg(MediaFolder(), 1, QSize(320, 240));
    const QString video = MakeClip();
    ASSERT_FALSE(video.isEmpty());
    struct TCase
    {
        int Answer;
        bool Moved;
    };
    // Every answer gets a window of its own, because Yes changes the order of the frames and would
    // spoil the start of the next case.
    for (const TCase &c : {TCase{mrYes, true}, TCase{mrNo, false}}) {
        SCOPED_TRACE(c.Moved ? "Yes" : "No");
        auto window = Start({SaveProject(QStringLiteral("Clips"), {photo, video})});
        ASSERT_TRUE(RunUntil([&] { return window->Session().HasVideos(); }));
        // The stored setting asks for the videos' sound although the video stands after the photo.
        // The dialog has to open with the music chosen in spite of it.
        window->Session().Project().UseVideoSoundTrack = true;
        QAction *move = Named<QAction>(*window, "actMoveVideosToStart");
        // Yes carries out this very command, so the dialog is opened only once the window offers
        // it.
        ASSERT_TRUE(RunUntil([&] { return move->isEnabled(); })) << "the menu offers the move";
        QStringList asked;
        TScopedMessageHandler handler([&](const TMessageRequest &request) {
            asked << request.Text;
            return c.Answer;
        });
        bool openedWithMusic = false;
        // Starts at -1, which is no possible count, so an opening that never happened is told
        // apart from one without questions.
        qsizetype askedAtOpening = -1;
        bool videoChosen = false;
        WhenShown([&](TdlgProjectOptions &dialog) {
            // Both values are read before the click: the dialog has to settle on the music by
            // itself, without asking anything.
            openedWithMusic = dialog.rdbBGSound->isChecked();
            askedAtOpening = asked.size();
            dialog.rdbVideoSound->click();
            videoChosen = dialog.rdbVideoSound->isChecked();
            dialog.btnOK->click();
        });
        window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(poMusic, false, true);
        EXPECT_TRUE(openedWithMusic) << "the video after the photo cannot give the sound track";
        EXPECT_EQ(askedAtOpening, 0);
        // One question for the whole visit: choosing the videos' sound asks it, and neither the
        // opening nor OK asks again.
        EXPECT_EQ(asked, QStringList{VideoSoundtrackQuestion});
        EXPECT_EQ(window->Session().FrameList().Items(),
                  c.Moved ? (QStringList{video, photo}) : (QStringList{photo, video}));
        // After No the choice has to fall back to the music at once, and the setting stored by OK
        // follows the choice shown: false, although it was true before.
        EXPECT_EQ(videoChosen, c.Moved);
        EXPECT_EQ(window->Session().Project().UseVideoSoundTrack, c.Moved);
    }
}

// The music shown chosen for a disc show whose video follows a photo is what the disc can play, not a
// choice: OK on any page keeps the stored soundtrack setting unless the user clicked a soundtrack choice.
TEST_F(ProjectOptionsWindowTest, OKKeepsTheVideoSoundTrackSettingTheUserDidNotTouch)
{
    DesignFor(2); // a DVD
    const QString photo = MakeJpeg(MediaFolder(), 1, QSize(320, 240));
    const QString video = MakeClip();
    ASSERT_FALSE(video.isEmpty());
    struct TCase
    {
        const char *Name;
        int Page;
        bool ClickMusic;
        bool Kept;
    };
    // In the first two cases nobody touches the choice, so the stored true has to survive OK even
    // though the dialog shows the music. In the third the user confirms the music by clicking it,
    // and the setting becomes false.
    const TCase cases[] = {
        {"music page", poMusic, false, true},
        {"captions page", poFrameCaptions, false, true},
        {"music clicked", poMusic, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        auto window = Start({SaveProject(QStringLiteral("Clips"), {photo, video})});
        ASSERT_TRUE(RunUntil([&] { return window->Session().HasVideos(); }));
        window->Session().Project().UseVideoSoundTrack = true;
        TScopedMessageHandler handler([](const TMessageRequest &) { return mrNo; });
        bool openedWithMusic = false;
        WhenShown([&](TdlgProjectOptions &dialog) {
            openedWithMusic = dialog.rdbBGSound->isChecked();
            // The music is already chosen, so this click changes no state: a checked radio button
            // sends clicked but not toggled. The user's decision can be seen only from the click
            // itself.
            if (c.ClickMusic)
                dialog.rdbBGSound->click();
            dialog.btnOK->click();
        });
        window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(c.Page, false, true);
        EXPECT_TRUE(openedWithMusic);
        EXPECT_EQ(window->Session().Project().UseVideoSoundTrack, c.Kept);
        // In none of the cases may the video be moved; the handler would answer No to such a
        // question anyway.
        EXPECT_EQ(window->Session().FrameList().Items(), (QStringList{photo, video}));
    }
}

// A show of videos only that plays the videos' own sound has nothing for music to play over: the music
// panel goes; with the music chosen it comes back, and each choice's note is greyed while it does not
// apply.
TEST_F(ProjectOptionsWindowTest, TheVideosOwnSoundWithoutImagesHidesTheMusic)
{
    // Chosen so that no question about the place of the videos is involved; this test is about
    // which controls are shown.
    DesignFor(4); // the computer screen
    const QString video = MakeClip();
    ASSERT_FALSE(video.isEmpty());
    auto window = Start({SaveProject(QStringLiteral("Clips"), {video})});
    ASSERT_TRUE(RunUntil([&] { return window->Session().HasOnlyVideos(); }));
    window->Session().Project().UseVideoSoundTrack = true;
    TScopedMessageHandler handler([](const TMessageRequest &) { return mrYes; });
    struct TShown
    {
        bool Music;
        bool VideoNote;
        bool MusicNote;
    };
    QList<TShown> shown;
    WhenShown([&](TdlgProjectOptions &dialog) {
        // Takes one snapshot of the controls. Music is true only if the panel and all three
        // buttons are visible, so the second snapshot proves that every one of them came back.
        const auto look = [&] {
            shown << TShown{dialog.pnlBGMusic->isVisible() && dialog.btnAddSilence->isVisible() &&
                                dialog.btnAddCDMusic->isVisible() && dialog.btnRemove->isVisible(),
                            dialog.lblVidBGMusic->isEnabled(), dialog.lblBGNote->isEnabled()};
        };
        look();
        // The first snapshot shows the dialog as it opens with the stored choice, the second what
        // the change to the music does to it.
        dialog.rdbBGSound->click();
        look();
        dialog.btnCancel->click();
    });
    window->WizardCommands().ProjectDialogs().ShowSlideshowProperties(poMusic, false, true);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[0].Music);
    EXPECT_FALSE(shown[0].VideoNote) << "no images for the music to play over";
    EXPECT_FALSE(shown[0].MusicNote);
    EXPECT_TRUE(shown[1].Music);
    EXPECT_TRUE(shown[1].MusicNote);
}

// The effect pages' check boxes switch the links, the label over the list and the preview's label with
// the list.
TEST_F(ProjectOptionsWindowTest, EffectsSwitchedOffTakeTheirLinksAndLabels)
{
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    // Mismatches are collected and reported together, so one run names all the labels that do not
    // follow and not just the first.
    QStringList wrong;
    WhenShown([&](TdlgProjectOptions &dialog) {
        for (const auto &[check, prefix] :
             {std::pair{dialog.chkUseMotionEffects, QStringLiteral("lblMotion")},
              std::pair{dialog.chkUseTransitions, QStringLiteral("lblTrans")}}) {
            // Off comes first and on second, so whatever state the box started in, the second step
            // is a real change.
            for (const bool on : {false, true}) {
                check->setChecked(on);
                for (const QString &name :
                     {prefix + QStringLiteral("Random"), prefix + QStringLiteral("SelectAll"),
                      prefix + QStringLiteral("DeselectAll")}) {
                    // A widget that cannot be found counts as wrong as well, so a renamed label
                    // does not slip through. The text added is the state found: "lblTransRandom
                    // off" means it was off while the box was ticked.
                    auto *w = dialog.findChild<QWidget *>(name);
                    if (!w || w->isEnabled() != on)
                        wrong << name + (on ? QStringLiteral(" off") : QStringLiteral(" on"));
                }
            }
        }
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u',').toStdString();
}

// A click on "Selected at random from:" makes the next ticked item current, wrapping to the top, and
// starts its preview; with nothing ticked nothing moves. Every click in the list starts the preview
// again, also on the item already current.
TEST_F(ProjectOptionsWindowTest, TheRandomLabelShowsTheNextTickedEffect)
{
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    QList<int> rows;
    bool restartedByLabel = false;
    bool restartedByClick = false;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poImageMotion);
        dialog.chkUseMotionEffects->setChecked(true);
        QListWidget &list = *dialog.cbxMotionEffects;
        // Rows 3 and 7 are ticked and the current row is set to 5. The three clicks go to 7, then
        // past the end round to 3, then to 7 again. The click with nothing ticked leaves row 7,
        // which gives the expected 7, 3, 7, 7.
        for (int i = 0; i < list.count(); ++i)
            list.item(i)->setCheckState(i == 3 || i == 7 ? Qt::Checked : Qt::Unchecked);
        list.setCurrentRow(5);
        for (int click = 0; click < 3; ++click) {
            // The preview timer is stopped before each click, so finding it active afterwards
            // proves that the click started it. The interval of 250 tells this start from one with
            // another delay.
            dialog.tmrTransition->stop();
            QTest::mouseClick(dialog.lblMotionRandom, Qt::LeftButton);
            rows << list.currentRow();
            restartedByLabel = dialog.tmrTransition->isActive() && dialog.tmrTransition->interval() == 250;
        }
        UncheckAllItems(list);
        QTest::mouseClick(dialog.lblMotionRandom, Qt::LeftButton);
        rows << list.currentRow();
        dialog.tmrTransition->stop();
        // The item clicked is the one already current, so the list reports no change of row; the
        // preview has to start from the click itself. The click lands in the middle of the row.
        const QRect current = list.visualItemRect(list.currentItem());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, current.center());
        restartedByClick = dialog.tmrTransition->isActive() && dialog.tmrTransition->interval() == 250;
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(rows, (QList<int>{7, 3, 7, 7}));
    EXPECT_TRUE(restartedByLabel);
    EXPECT_TRUE(restartedByClick);
}

// Each play list row shows its mark and name at the left and its length and start from 136 pixels
// before the right edge; the caption page's note follows the caption type.
TEST_F(ProjectOptionsWindowTest, PlayListRowsShowTheLengthInItsColumn)
{
    auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
    // A silence needs no music file: its length is part of the entry, which keeps the text of the
    // row fixed.
    window->Session().MusicList() = QStringList{MakeSilenceFileName(5)};
    int lengthColumn = -1;
    int rowWidth = 0;
    int rowHeight = 0;
    QList<bool> customNote;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        // A wide dialog leaves a gap between the name at the left and the length column, so that
        // the search from the middle of the row does not run into the name.
        dialog.resize(900, dialog.height());
        QApplication::processEvents();
        QListWidget &list = *dialog.lbxBGMusic;
        // With neither a selection nor a current row the row is drawn without its highlight, whose
        // darker ground could be taken for text.
        list.clearSelection();
        list.setCurrentRow(-1);
        const QRect row = list.visualItemRect(list.item(0));
        rowWidth = row.width();
        rowHeight = row.height();
        const QImage shot = list.viewport()->grab(row).toImage();
        // The first dark column right of the row's middle is where the length begins.
        for (int x = shot.width() / 2; x < shot.width() && lengthColumn < 0; ++x)
            for (int y = 0; y < shot.height(); ++y)
                if (qGray(shot.pixel(x, y)) < 110) {
                    lengthColumn = x;
                    break;
                }
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        // For type 1 the general note is expected, for type 4 the custom one. The value is true
        // only when the custom note is shown and the general one is not.
        for (const int type : {1, 4}) {
            dialog.cmbFrameCaption->setCurrentIndex(type);
            customNote << (dialog.lblCustomCaptionNote->isVisible() && !dialog.lblCaptionNote->isVisible());
        }
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(rowHeight, ScaleToScreenDPI(19));
    // In a row 800 wide on an unscaled screen the length should begin at 664. Four pixels either
    // way are allowed, since a digit's ink does not start exactly where its text is placed.
    EXPECT_NEAR(lengthColumn, rowWidth - ScaleToScreenDPI(136), 4) << rowWidth;
    EXPECT_EQ(customNote, (QList<bool>{false, true}));
}

// The caption page's labels go with their fields: greyed with them for the type "None", and "Custom
// text:" shown only with its box.
TEST_F(ProjectOptionsWindowTest, CaptionLabelsFollowTheirFields)
{
    auto window = Start({MakeProject(QStringLiteral("Trip"), 1)});
    struct TLook
    {
        bool PositionLabel;
        bool ShadowColourLabel;
        bool CustomTextLabel;
    };
    QList<TLook> looks;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poFrameCaptions);
        // The labels are looked up by their text. The cast on the null pointer is needed because
        // both return statements of a lambda must give the same type.
        const auto label = [&dialog](const QString &text) {
            for (QLabel *l : dialog.findChildren<QLabel *>())
                if (l->text() == text)
                    return l;
            return static_cast<QLabel *>(nullptr);
        };
        QLabel *position = label(QStringLiteral("Position:"));
        QLabel *shadow = label(QStringLiteral("Shadow color:"));
        QLabel *custom = label(QStringLiteral("Custom text:"));
        // Without this check, a changed label text would lead to a null pointer in the loop below.
        ASSERT_TRUE(position && shadow && custom);
        // With no shadow style the shadow colour has nothing to colour, so its label has to stay
        // grey even when type 1 switches the other fields on.
        dialog.cmbCaptionShadowStyle->setCurrentIndex(0);
        // Type 0 is "None", type 1 an ordinary caption and type 3 one with a text of its own. They
        // are taken in this order in the one open dialog, so each look also shows that the labels
        // change with the type.
        for (const int type : {0, 1, 3}) {
            dialog.cmbFrameCaption->setCurrentIndex(type);
            looks << TLook{position->isEnabled(), shadow->isEnabled(), custom->isVisible()};
        }
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    ASSERT_EQ(looks.size(), 3);
    EXPECT_FALSE(looks[0].PositionLabel);
    EXPECT_TRUE(looks[1].PositionLabel);
    EXPECT_FALSE(looks[1].ShadowColourLabel) << "no shadow chosen";
    EXPECT_FALSE(looks[1].CustomTextLabel);
    EXPECT_TRUE(looks[2].CustomTextLabel);
}

// A music file that is there but that the player cannot open: "Play File" says the drivers may be
// missing, with the player's reason, and pops up again.
TEST_F(ProjectOptionsWindowTest, AMusicFileThatWillNotPlayTellsOfTheDrivers)
{
    const QString song = path(QStringLiteral("song.wav"));
    // The file exists and is a proper WAV. The failure comes from the scripted player alone, which
    // separates this case from that of a missing file.
    WriteSilentWav(song);
    TFakeMediaDevice::TScript script;
    script.FailingFiles << song;
    script.OpenError = QStringLiteral("No decoder for this format");
    const TPlayFileResult played = PlayTheOnlySong(song, script);
    // The button has to be available at first: the dialog cannot know that the song will fail
    // until it is played.
    EXPECT_TRUE(played.PlayEnabled);
    EXPECT_FALSE(played.StillDown);
    // Exactly one message is expected, with the file's name without its folder and the player's
    // reason in brackets.
    EXPECT_EQ(played.Told,
              QStringList{QStringLiteral("An error was encountered playing the file, song.wav.  You may "
                                         "not have adequate drivers to play this format on your system "
                                         "(No decoder for this format).")});
}

// "Play File" on a computer without a sound output says so and pops up again.
TEST_F(ProjectOptionsWindowTest, PlayFileWithoutASoundOutputSaysSo)
{
    const QString song = path(QStringLiteral("song.wav"));
    WriteSilentWav(song);
    TFakeMediaDevice::TScript script;
    // The file itself is playable here; only the output is missing, so the message has to speak of
    // the sound output and not of drivers.
    script.SoundOutput = false;
    const TPlayFileResult played = PlayTheOnlySong(song, script);
    EXPECT_TRUE(played.PlayEnabled);
    EXPECT_FALSE(played.StillDown);
    EXPECT_EQ(played.Told,
              QStringList{QStringLiteral("The file, song.wav, cannot be heard: this computer has no sound "
                                         "output.  Connect speakers or headphones, or check the "
                                         "computer's sound settings.")});
    // The dialog has to notice the missing output before playing: the device must not have been
    // told to play at all.
    EXPECT_FALSE(script.Calls.contains(QStringLiteral("Play")));
}

// "Select All" and "Deselect All" of the transitions page tick and untick every transition and give
// the category headers no box.
TEST_F(ProjectOptionsWindowTest, SelectAllTicksEveryTransitionAndNoHeader)
{
    auto window = Start({MakeProject(QStringLiteral("Effects"), 2)});
    int headers = 0;
    int tickedAfterAll = -1;
    int tickedAfterNone = -1;
    int headersWithBox = -1;
    int transitions = 0;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poTransitions);
        dialog.chkUseTransitions->setChecked(true);
        QListWidget &list = *dialog.cbxTransitions;
        // Counts the rows that are headers, or are not, and that also pass the given test. All
        // figures below come from this one count, with a different test each time.
        const auto count = [&list](bool header, auto test) {
            int n = 0;
            for (int i = 0; i < list.count(); ++i)
                if (IsCheckListHeader(list, i) == header && test(list.item(i)))
                    ++n;
            return n;
        };
        const auto any = [](QListWidgetItem *) { return true; };
        const auto ticked = [](QListWidgetItem *item) { return item->checkState() == Qt::Checked; };
        // Asks whether a check state exists at all. checkState() would not do, since it reports
        // Unchecked for an item without a box as well as for an empty box.
        const auto hasBox = [](QListWidgetItem *item) { return item->data(Qt::CheckStateRole).isValid(); };
        headers = count(true, any);
        transitions = count(false, any);
        // The name says label, but the link is a button to Qt and can be clicked as one.
        Named<QAbstractButton>(dialog, "lblTransSelectAll")->click();
        tickedAfterAll = count(false, ticked);
        headersWithBox = count(true, hasBox);
        Named<QAbstractButton>(dialog, "lblTransDeselectAll")->click();
        // Two counts that both have to be 0 are added up: transitions still ticked, and headers
        // that were given a box by the unticking.
        tickedAfterNone = count(false, ticked) + count(true, hasBox);
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    // Lower limits that make sure the list was filled. With an empty list the comparison of ticked
    // with existing transitions would be 0 against 0 and pass.
    EXPECT_GT(headers, 5);
    EXPECT_GT(transitions, 200);
    EXPECT_EQ(tickedAfterAll, transitions);
    EXPECT_EQ(headersWithBox, 0);
    EXPECT_EQ(tickedAfterNone, 0);
}

// "Remove" selects the entry that took the place of the first one removed, or the last entry when the
// removed ones ended the list; nothing when the list is empty.
TEST_F(ProjectOptionsWindowTest, RemoveSelectsTheEntryAtTheOldPlace)
{
    struct TCase
    {
        QList<int> Removed;
        int SelectedSeconds; // the silence selected afterwards
        int SelectedRow;     // -1: nothing
    };
    // The play list holds silences of 1 to 5 seconds.
    const TCase cases[] = {
        {{1}, 3, 1}, {{4}, 4, 3}, {{1, 2}, 4, 1}, {{0, 3, 4}, 2, 0}, {{3, 4}, 3, 2}, {{0, 1, 2, 3, 4}, 0, -1},
    };
    auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
    for (const TCase &c : cases) {
        QStringList music;
        for (int seconds = 1; seconds <= 5; ++seconds)
            music << MakeSilenceFileName(seconds);
        window->Session().MusicList() = music;
        QStringList selected;
        // Starts at -2 because -1 is a real answer here, the one for no current row.
        int current = -2;
        bool removeEnabled = false;
        WhenShown([&](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(poMusic);
            QApplication::processEvents();
            QListWidget &list = *dialog.lbxBGMusic;
            ASSERT_EQ(list.count(), 5);
            list.clearSelection();
            // The rows are selected together and removed with one click, so the row numbers all
            // refer to the list as it was before the removal.
            for (const int row : c.Removed)
                list.item(row)->setSelected(true);
            dialog.btnRemove->click();
            // The user data of an item holds the entry as the play list stores it, while its text
            // is made for display.
            for (QListWidgetItem *item : list.selectedItems())
                selected << item->data(Qt::UserRole).toString();
            current = list.currentRow();
            removeEnabled = dialog.btnRemove->isEnabled();
            dialog.btnCancel->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
        // Names the case in failure messages, for example "3 removed from 0" for the case that
        // removes rows 0, 3 and 4.
        const std::string name = QString::number(c.Removed.size()).toStdString() + " removed from " +
                                 QString::number(c.Removed.first()).toStdString();
        if (c.SelectedRow < 0) {
            EXPECT_TRUE(selected.isEmpty()) << name;
            EXPECT_FALSE(removeEnabled) << name;
        } else {
            EXPECT_EQ(selected, QStringList{MakeSilenceFileName(c.SelectedSeconds)}) << name;
            EXPECT_EQ(current, c.SelectedRow) << name;
        }
    }
}

// Keys on the play list act on it and never reach the dialog's OK: Enter on a silence asks its seconds
// again, Enter on a song plays it, Delete removes the selection.
TEST_F(ProjectOptionsWindowTest, EnterAndDeleteOnThePlayListActThereAndLeaveTheDialogOpen)
{
    const QString song = path(QStringLiteral("song.wav"));
    WriteSilentWav(song);
    TFakeMediaDevice::TScript script;
    // The player is scripted so that Enter on the song can really start it without a sound device.
    // Script and factory are declared before the window and so outlive it.
    TScopedMediaDeviceFactory factory{[&script] { return std::make_unique<TFakeMediaDevice>(script); }};
    auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
    window->Session().MusicList() = QStringList{MakeSilenceFileName(5), song, MakeSilenceFileName(3)};
    QStringList told;
    TScopedMessageHandler handler([&told](const TMessageRequest &request) {
        told << request.Text;
        return mrOk;
    });
    QStringList afterSilence;
    QString askedDefault;
    bool openAfterSilence = false;
    bool playing = false;
    bool openAfterPlay = false;
    QStringList afterDelete;
    bool openAfterDelete = false;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        QApplication::processEvents();
        QListWidget &list = *dialog.lbxBGMusic;
        ASSERT_EQ(list.count(), 3) << told.join(u'|').toStdString();
        list.setFocus();
        const auto entries = [&list] {
            QStringList items;
            for (int i = 0; i < list.count(); ++i)
                items << list.item(i)->data(Qt::UserRole).toString();
            return items;
        };

        // Enter on a silence opens an input box that blocks the key press below, so the answer has
        // to come from a timer started earlier. While the properties themselves are the active
        // modal widget the cast gives null and the timer goes on waiting.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *input = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
                answer.stop();
                // The value offered is read before it is overwritten; it has to be the present
                // length of the silence, 5.
                askedDefault = input->textValue();
                input->setTextValue(QStringLiteral("12"));
                input->accept();
            }
        });
        answer.start();
        list.setCurrentRow(0);
        QTest::keyClick(&list, Qt::Key_Return);
        // If no input box appeared the timer is still running. Stopping it here keeps it from
        // answering a box that a later step might open.
        answer.stop();
        afterSilence = entries();
        // Visible after each key means that the key did not reach the dialog's default button: OK
        // would have closed the dialog.
        openAfterSilence = dialog.isVisible();

        list.setCurrentRow(1);
        // This is the Enter key of the number pad, which Qt reports as a key of its own. The
        // silence was opened with the main Return key, so both are covered.
        QTest::keyClick(&list, Qt::Key_Enter, Qt::KeypadModifier);
        playing = dialog.btnPlaySound->isChecked();
        openAfterPlay = dialog.isVisible();
        // Lets the button up again, so that playing has ended before the list is changed.
        dialog.btnPlaySound->setChecked(false);

        list.setCurrentRow(2);
        QTest::keyClick(&list, Qt::Key_Delete);
        afterDelete = entries();
        openAfterDelete = dialog.isVisible();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(askedDefault, QStringLiteral("5"));
    EXPECT_EQ(afterSilence, (QStringList{MakeSilenceFileName(12), song, MakeSilenceFileName(3)}));
    EXPECT_TRUE(openAfterSilence);
    EXPECT_TRUE(playing) << told.join(u'|').toStdString();
    EXPECT_TRUE(script.Calls.contains(QStringLiteral("Play")));
    EXPECT_TRUE(openAfterPlay);
    EXPECT_EQ(afterDelete, (QStringList{MakeSilenceFileName(12), song}));
    EXPECT_TRUE(openAfterDelete);
    // Cancel: the project keeps its list.
    EXPECT_EQ(window->Session().MusicList(),
              (QStringList{MakeSilenceFileName(5), song, MakeSilenceFileName(3)}));
}

// After Up and Down every row shows its start time in the new order, the selection staying on the
// entry moved.
TEST_F(ProjectOptionsWindowTest, MovedEntriesShowTheirNewStartTimes)
{
    auto window = Start({MakeProject(QStringLiteral("Tunes"), 1)});
    window->Session().MusicList() =
        QStringList{MakeSilenceFileName(5), MakeSilenceFileName(7), MakeSilenceFileName(9)};
    QStringList afterUp;
    QStringList afterDown;
    QString selectedAfterUp;
    WhenShown([&](TdlgProjectOptions &dialog) {
        dialog.pgcProject->setCurrentIndex(poMusic);
        QApplication::processEvents();
        QListWidget &list = *dialog.lbxBGMusic;
        ASSERT_EQ(list.count(), 3);
        // Runs of white space are reduced to single blanks, so the comparison does not depend on
        // how name and length are kept apart in the text.
        const auto texts = [&list] {
            QStringList rows;
            for (int i = 0; i < list.count(); ++i)
                rows << list.item(i)->text().simplified();
            return rows;
        };
        list.clearSelection();
        // The last entry goes up: 5, 7, 9 becomes 5, 9, 7, with starts at 0, 5 and 5 + 9 = 14
        // seconds. The start of the entry it passed changes too, so redrawing the moved row alone
        // would not be enough.
        list.item(2)->setSelected(true);
        dialog.btnUp->click();
        afterUp = texts();
        // The selected entries are joined into one string, so a second selected row would make the
        // text longer and fail the comparison.
        for (QListWidgetItem *item : list.selectedItems())
            selectedAfterUp += item->data(Qt::UserRole).toString();
        list.clearSelection();
        // The first entry goes down from 5, 9, 7, which gives 9, 5, 7 with starts at 0, 9 and 9 +
        // 5 = 14.
        list.item(0)->setSelected(true);
        dialog.btnDown->click();
        afterDown = texts();
        dialog.btnCancel->click();
    });
    Named<QAction>(*window, "actSlideshowProperties")->trigger();
    EXPECT_EQ(afterUp, (QStringList{QStringLiteral("Silence 0:05, starts at 0:00"),
                                    QStringLiteral("Silence 0:09, starts at 0:05"),
                                    QStringLiteral("Silence 0:07, starts at 0:14")}));
    EXPECT_EQ(selectedAfterUp, MakeSilenceFileName(9));
    EXPECT_EQ(afterDown, (QStringList{QStringLiteral("Silence 0:09, starts at 0:00"),
                                      QStringLiteral("Silence 0:05, starts at 0:09"),
                                      QStringLiteral("Silence 0:07, starts at 0:14")}));
}

// "Stretch slideshow to match the music length" stands only where the times can be stretched: music
// too short for it is played in a loop instead.
TEST_F(ProjectOptionsWindowTest, StretchingThatCannotBeDoneFallsBackToLooping)
{
    struct TCase
    {
        int Seconds;
        TMusicPlaybackMode Stored;
    };
    // The show has two pictures. Five seconds of music are too few to stretch it to, so the stored
    // mode becomes Loop; thirty are enough and the user's choice stays.
    const TCase cases[] = {{5, TMusicPlaybackMode::Loop}, {30, TMusicPlaybackMode::Stretch}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Seconds);
        auto window = Start({MakeProject(QStringLiteral("Stretch"), 2)});
        window->Session().MusicList() = QStringList{MakeSilenceFileName(c.Seconds)};
        QStringList told;
        TScopedMessageHandler handler([&told](const TMessageRequest &request) {
            told << request.Text;
            return mrYes;
        });
        WhenShown([&](TdlgProjectOptions &dialog) {
            dialog.pgcProject->setCurrentIndex(poMusic);
            QApplication::processEvents();
            // Row 2 of the list is the stretching. It is chosen in both cases, so only the length
            // of the music decides what is stored.
            dialog.cmbMusicPlayback->setCurrentIndex(2);
            dialog.btnOK->click();
        });
        Named<QAction>(*window, "actSlideshowProperties")->trigger();
        EXPECT_EQ(window->Session().Project().MusicPlayback, c.Stored) << told.join(u'|').toStdString();
        // The change to looping is made without a word: neither a warning nor a question is
        // expected, even though the handler would have answered it.
        EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    }
}

} // namespace
} // namespace vtl::test
