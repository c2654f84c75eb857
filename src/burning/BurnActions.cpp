/*
 * Carries out a disc job as separate actions that share one TsbActionList and the burner it points
 * to. TsbAction::Execute has to come first in each action, because it stores the list that
 * Burner() and DoStatus() work with. TsbStagedAction adds the preparation before a burn, with
 * StageMask choosing the stages, and the actions derived from it then burn and end in FinishBurn.
 * An action that cannot go on throws EError, so its remaining steps are left out, while progress
 * goes to CallBackEventer.
 */
#include "burning/BurnActions.h"

#include "burning/BurnEvents.h"
#include "burning/BurnText.h"
#include "utility/Routine.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace vtl {

void TsbAction::Execute(TsbActionList &list)
{
    // Only the address is kept, so the list has to outlive the use of this action.
    FList = &list;
    if (!list.Burner)
        throw EError(QStringLiteral("Invalid action"));
    CallBackEventer().ReportProgress(0);
}

void TsbAction::DoStatus(const QString &text, TStatusKind kind)
{
    // Without a list the text is dropped silently, so status can be given before Execute has run.
    if (FList)
        FList->DoStatus(text, kind);
}

void TsbAction::Announce(const QString &text)
{
    // The burner's status text is set in any case; ShowStageStatus decides only whether the list
    // hears of the stage as well.
    Burner().SetStatusText(text);
    if (FList && FList->ShowStageStatus)
        DoStatus(text, TStatusKind::skInformation);
}

void TsbAction::Record(const QString &text)
{
    Burner().SetStatusText(text);
    // Unlike Announce, this also writes to the burn log; it is used for results, Announce for the
    // start of a step.
    BurnLogger().Log(text);
    if (FList && FList->ShowStageStatus)
        DoStatus(text, TStatusKind::skInformation);
}

void TsbAction::Eject(TTrayAfterBurn tray)
{
    TsbBurner &burner = Burner();
    // A tray the writer has opened already gets no second eject command, only the messages below.
    // A failed eject is shown as an error but not thrown, since the burn itself has succeeded.
    if (tray == TTrayAfterBurn::InTheDrive && !burner.Eject()) {
        DoStatus(burner.ErrorText(), TStatusKind::skError);
        return;
    }
    burner.SetStatusText(QStringLiteral("Ejecting Disk"));
    DoStatus(QStringLiteral("Ejecting Disk"), TStatusKind::skInformation);
}

void TsbAction::RaiseBurnerError(const QString &fallback)
{
    // The burner's own text wins, and the fallback is used only when that is empty. The method
    // ends in a throw, so callers need no return after it.
    const QString error = Burner().ErrorText();
    throw EError(error.isEmpty() ? fallback : error);
}

TsbBurner &TsbAction::Burner()
{
    // Needs FList, so it may be called only after TsbAction::Execute.
    return *FList->Burner;
}

void TsbAction::CloseSession()
{
    CallBackEventer().ReportProgress(100);
    const QString text = Burner().BurnOptions.MultiSession ? QStringLiteral("Finishing...")
                                                           : QStringLiteral("Finalizing Disk...");
    Burner().SetStatusText(text);
    // Sent straight through DoStatus, so it is shown even when ShowStageStatus is off.
    DoStatus(text, TStatusKind::skInformation);
    // libburn closes the session as part of the write (not multi-session unless asked).
    BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_CloseSession"));
}

void TsbAction::FinishBurn(TBurnResult result, TTrayAfterBurn tray)
{
    // The throw comes before the closing texts and the eject, so a failed or cancelled burn leaves
    // the tray as it is.
    if (result != TBurnResult::Ok)
        RaiseBurnerError(result == TBurnResult::Cancelled ? QStringLiteral("Burning was cancelled")
                                                          : QStringLiteral("Burning failed"));
    // Only the two track-at-once modes go through the closing stage; other modes go on to the
    // eject.
    const TBurnMode mode = Burner().BurnOptions.BurnMode;
    if (mode == TBurnMode::TrackAtOnce || mode == TBurnMode::FileTrackAtOnce)
        CloseSession();
    if (Burner().EjectAfter)
        Eject(tray);
    // Reached after a failed eject too: the error is shown first and the burn still counts as
    // complete.
    DoStatus(QStringLiteral("Burning Complete"), TStatusKind::skInformation);
}

void TsbStagedAction::Execute(TsbActionList &list)
{
    TsbAction::Execute(list);
    TsbBurner &burner = Burner();
    // The mask only switches stages on or off; their order is the order of the code below.
    const auto on = [this](TBurnStage stage) { return StageMask.testFlag(stage); };
    if (on(TBurnStage::bsCacheSize))
        Announce(QStringLiteral("%1 MB of cache will be used for burn").arg(BurnCacheMB));
    if (on(TBurnStage::bsTestUnitReady)) {
        burner.SetStatusText(QStringLiteral("Testing device is ready"));
        DoStatus(QStringLiteral("Testing device is ready"), TStatusKind::skInformation);
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_TestUnitReady"));
        // A grabber that is already open is kept; PrepareGrabber is called only when there is
        // none.
        if (!burner.HasGrabber() && !burner.PrepareGrabber())
            RaiseBurnerError(QStringLiteral("Drive is not ready"));
        if (!IsWritableDiscType(burner.DiscType)) {
            const QString name = GetDiscTypeName(burner.DiscType);
            // The text is stored in the burner first, and RaiseBurnerError then takes it from
            // there, so the empty fallback is not used. A disc type without a name is shown by its
            // number.
            burner.SetErrorText(QStringLiteral("The disc in the drive cannot be written (%1)")
                                    .arg(name.isEmpty() ? QString::number(burner.DiscType) : name));
            RaiseBurnerError(QString());
        }
    }
    if (on(TBurnStage::bsWriteModes)) {
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_ProbeSupportedWriteModes"));
        Record(QStringLiteral(
                   "Track-At-Once: %1, Session-At-Once: %2, Disc-At-Once PQ: %3, Disc-At-Once raw P-W: %4")
                   .arg(BoolToYesNo(burner.WriteModes[0]), BoolToYesNo(burner.WriteModes[1]),
                        BoolToYesNo(burner.WriteModes[2]), BoolToYesNo(burner.WriteModes[3])));
    }
    // Stays false unless bsReadBUP has asked the drive, so bsSetBUP without bsReadBUP changes
    // nothing.
    bool protection = false;
    if (on(TBurnStage::bsReadBUP)) {
        Announce(QStringLiteral("Checking Buffer Underrun Protection"));
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_GetBUP"));
        protection = burner.UnderrunProtectionSupported();
        Record(QStringLiteral("Buffer Underrun Protection Enabled: %1, Supported: %2")
                   .arg(BoolToYesNo(burner.UnderrunProof), BoolToYesNo(protection)));
    }
    if (on(TBurnStage::bsSetBUP) && protection) {
        Announce(QStringLiteral("Enabling Buffer Underrun Protection"));
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_SetBUP"));
        burner.UnderrunProof = true;
    }
    // Both speed stages share this one query; current is needed below when no fixed speed was
    // chosen.
    int current = 0;
    if (on(TBurnStage::bsSetSpeed) || on(TBurnStage::bsReadSpeed))
        (void)burner.ReadWriteSpeeds(current);
    if (on(TBurnStage::bsReadSpeed)) {
        Announce(QStringLiteral("Checking available burning speeds"));
        burner.LogSpeeds();
        // 0xFFFF selects the current speed that the drive reported; any other value is shown as
        // chosen.
        const int speed = burner.BurnOptions.SpeedInKB == 0xFFFF ? current : burner.BurnOptions.SpeedInKB;
        Announce(QStringLiteral("Current write speed: %1x").arg(SpeedFactor(speed, burner.DiscType)));
    }
    TDiscFacts facts;
    if (on(TBurnStage::bsTrackInformation)) {
        BurnLogger().Log(
            QStringLiteral("CdvdBurnerGrabber_GetTrackInformation: (for TRACK_NUMBER_INVISIBLE)"));
        if (!burner.ReadDiscFacts(facts)) {
            const QString error =
                QStringLiteral("CdvdBurnerGrabber_GetTrackInformation() failed, exception -1, "
                               "status 0, text \"No drive is open\"");
            Record(error);
            // Record shows the text only with ShowStageStatus, so the warning is sent separately.
            // The burn goes on without the track facts.
            DoStatus(error, TStatusKind::skWarning);
        } else {
            Record(QStringLiteral("Track Blank: %1, NWA valid: %2, free LBs %3, track %4")
                       .arg(BoolToYesNo(facts.TrackBlank), BoolToYesNo(facts.NWAValid))
                       .arg(facts.FreeBlocks)
                       .arg(facts.TrackNumber));
        }
    }
    if (on(TBurnStage::bsDiscInformation)) {
        Announce(QStringLiteral("Getting disk status"));
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_GetDiscInformation"));
        // The facts are read afresh here, whether or not the track stage ran. Here a failure ends
        // the action, while in the track stage it only gives a warning.
        if (!burner.ReadDiscFacts(facts))
            RaiseBurnerError(QStringLiteral("CdvdBurnerGrabber_GetDiscInformation() failed"));
        Record(
            QStringLiteral("Disk erasable: %1, Disk status: 0x%2, Last session status: 0x%3, Disk type: %4")
                .arg(BoolToYesNo(facts.Erasable))
                .arg(DiscStatusCode(facts.DiscStatus), 2, 16, QLatin1Char('0'))
                .arg(facts.LastSessionStatus, 2, 16, QLatin1Char('0'))
                .arg(burner.DiscType));
    }
    // Without a file tree, as when an image file is burned, there is nothing to build and the
    // stage is passed over. A negative size is the sign of failure.
    if (on(TBurnStage::bsBuildImage) && burner.HasFileTree()) {
        Announce(QStringLiteral("Building burn image"));
        BurnLogger().Log(QStringLiteral("ISO9660JolietFileTree_BuildImage"));
        const std::int64_t size = burner.TreeImageSize();
        if (size < 0)
            RaiseBurnerError(QStringLiteral("ISO9660FileTree_BuildImage() failed"));
        Record(QStringLiteral("Burning %1 UChars").arg(size));
    }
    // Both the stage and the burn option have to be on.
    if (on(TBurnStage::bsOPC) && burner.BurnOptions.PerformOPC) {
        Announce(QStringLiteral("Enabling Optimum Power Calibration"));
        BurnLogger().Log(QStringLiteral("CdvdBurnerGrabber_SendOPC"));
    }
}

void TsbEraseAction::Execute(TsbActionList &list)
{
    TsbAction::Execute(list);
    TsbBurner &burner = Burner();
    DoStatus(QStringLiteral("Erasing Disk..."), TStatusKind::skInformation);
    int current = 0;
    (void)burner.ReadWriteSpeeds(current);
    // This value serves the message and the timer estimate; the burner gets the option itself,
    // 0xFFFF included.
    const int speed = burner.EraseOptions.SpeedInKB == 0xFFFF ? current : burner.EraseOptions.SpeedInKB;
    DoStatus(QStringLiteral("Erase speed: %1.0x").arg(SpeedFactor(speed, burner.DiscType)),
             TStatusKind::skInformation);
    // The disc is blanked at the speed chosen for burning.
    burner.SetWriteSpeed(burner.EraseOptions.SpeedInKB);
    burner.LogSpeeds();
    int counter = 1;
    QTimer timer;
    if (burner.EraseOptions.TimerProgress) {
        // The interval is held at 1 ms or more, because a QTimer with interval 0 fires whenever
        // the event loop is idle.
        timer.setInterval(
            std::max(1, EraseTimerInterval(burner.EraseOptions.Full, burner.DiscSpace.CapacityBytes,
                                           burner.DiscType, speed)));
        // The estimate stops at 99, so the end is not shown while the erase still runs. With an
        // interval of 3 seconds it shows 1 after 3 seconds, 99 after 297, and then stays there.
        QObject::connect(&timer, &QTimer::timeout,
                         [&counter] { CallBackEventer().ReportProgress(std::min(99, counter++)); });
        timer.start();
    }
    // The timer belongs to this thread, so it ticks only while events are processed here during
    // the erase.
    const TBurnResult result = burner.Erase();
    // Stopped before the result is looked at, so no tick follows the final message or the error.
    timer.stop();
    if (result != TBurnResult::Ok)
        RaiseBurnerError(QStringLiteral("The disc was not erased"));
    DoStatus(QStringLiteral("Erase completed"), TStatusKind::skInformation);
}

void TsbFileTreeAction::Execute(TsbActionList &list)
{
    TsbAction::Execute(list);
    // A tree that already exists is used as it is; FileSystem matters only when one is created
    // here.
    if (!Burner().HasFileTree()) {
        Burner().FileSystem = FileSystem;
        Burner().CreateFileTree();
        // Success is judged by whether the tree is there now.
        if (!Burner().HasFileTree())
            RaiseBurnerError(QStringLiteral("Creating Joliet file tree"));
    }
    BurnLogger().Log(QStringLiteral("ISO9660JolietFileTree_GetLevel"));
    // ISO 9660 allows eight directory levels. A deeper tree, for example of level 9, gives a
    // warning and the action goes on.
    if (Burner().TreeLevel() > 8) {
        Burner().SetStatusText(QStringLiteral("Warning: Maximum tree level exceeded"));
        BurnLogger().Log(Burner().StatusText());
        if (list.ShowStageStatus)
            DoStatus(QStringLiteral("Warning: Maximum tree level exceeded"), TStatusKind::skWarning);
    }
}

void TsbVideoFileAction::Execute(TsbActionList &list)
{
    TsbStagedAction::Execute(list);
    TsbBurner &burner = Burner();
    DoStatus(QStringLiteral("Burning Disk..."), TStatusKind::skInformation);
    TBurnResult result = TBurnResult::Failed;
    TTrayAfterBurn tray = TTrayAfterBurn::InTheDrive;
    if (Options.IsDVD) {
        // Label and publisher are set before the tree is created. The tree is built from the
        // folder above VIDEO_TS: "/films/Trip/VIDEO_TS" gives "/films/Trip", and a path with
        // another last part is taken as it is.
        burner.VolumeLabel = Options.VolumeLabel;
        burner.Publisher = Options.Publisher;
        // The folder that holds VIDEO_TS.
        const QString folder = QFileInfo(Options.VideoTSFolder)
                                           .fileName()
                                           .compare(QStringLiteral("VIDEO_TS"), Qt::CaseInsensitive) == 0
                                   ? QFileInfo(Options.VideoTSFolder).absolutePath()
                                   : Options.VideoTSFolder;
        if (!burner.CreateDVDVideoUDFTree(folder, {}, QString(), {}))
            RaiseBurnerError(QStringLiteral("DVDVideo_Create() failed"));
        CallBackEventer().ResetProgress();
        result = burner.Burn();
        // Destroyed before FinishBurn, which throws on a failed burn, so the trees do not stay
        // behind in the burner.
        burner.DestroyFileTrees();
    } else {
        // The image is made beside the film: "/films/trip.mpg" gives trip_vcd.cue and trip_vcd.bin
        // in /films, so that folder must be writable and have room for it.
        const QString base = QFileInfo(Options.MPEGFile).absolutePath() + QLatin1Char('/') +
                             QFileInfo(Options.MPEGFile).completeBaseName();
        const QString cue = base + QStringLiteral("_vcd.cue");
        const QString bin = base + QStringLiteral("_vcd.bin");
        if (!burner.MakeVideoCDImage(Options.VideoCDKind, Options.MPEGFile, Options.VolumeLabel, cue, bin))
            RaiseBurnerError(QStringLiteral("CdvdBurnerGrabber_VideoCD() failed"));
        result = burner.BurnCueImage(cue, Options.VideoCDKind);
        // Tells FinishBurn that the tray is out already, so Eject sends no command.
        tray = TTrayAfterBurn::OpenedByWriter;
        // Both files are deleted whatever the result, and before FinishBurn can throw.
        QFile::remove(cue);
        QFile::remove(bin);
    }
    FinishBurn(result, tray);
}

void TsbBurnToFileAction::Execute(TsbActionList &list)
{
    TsbAction::Execute(list);
    TsbBurner &burner = Burner();
    burner.ImageFile = list.Options.FileName;
    // The mode is set before Burn and remains in the burner's options afterwards.
    burner.BurnOptions.BurnMode = TBurnMode::ImageToFile;
    BurnLogger().Log(QStringLiteral("ISO9660JolietFileTree_BuildImage"));
    Announce(QStringLiteral("Storing %1 UCHARs of ISO9660/Joliet image to file \"%2\"")
                 .arg(burner.TreeImageSize())
                 .arg(burner.ImageFile));
    CallBackEventer().ResetProgress();
    // There is no session to close and no tray to open, so FinishBurn is not used. A cancelled
    // write takes this way too, with the burner's own text if it has one.
    if (burner.Burn() != TBurnResult::Ok)
        RaiseBurnerError(QStringLiteral("The image file was not written"));
    DoStatus(QStringLiteral("Image file successfully written"), TStatusKind::skInformation);
}

void TsbBurnAtOnceToCDDVDAction::Execute(TsbActionList &list)
{
    TsbStagedAction::Execute(list);
    TsbBurner &burner = Burner();
    // The list's file name replaces the burner's only when the mode burns from an image and
    // UseListFile is set; otherwise ImageFile stays as it was set before. It has to be in place
    // before Burn.
    if (BurnsFromImageFile(burner.BurnOptions.BurnMode) && UseListFile) {
        burner.ImageFile = list.Options.FileName;
        BurnLogger().Log(QStringLiteral("Source file name: ") + burner.ImageFile);
    }
    CallBackEventer().ResetProgress();
    const TBurnResult result = burner.Burn();
    FinishBurn(result);
}

} // namespace vtl
