// A burn job as an ordered list of actions run against one burner: erase the disc, build the file
// tree, burn a video disc, burn the tree or image at once, write an image file. A failing action
// raises EError with its message; the list's runner stops there.
#pragma once

#include "burning/Burner.h"

#include <QFlags>
#include <QObject>
#include <QString>
#include <cstdint>
#include <vector>

namespace vtl {

class TsbActionList;

class TsbAction
{
public:
    virtual ~TsbAction() = default;
    // Runs the action for the list's burner; raises EError on failure.
    virtual void Execute(TsbActionList &list);

protected:
    void DoStatus(const QString &text, TStatusKind kind);
    // Sets the burner's status text and reports it when the list shows stage texts.
    void Announce(const QString &text);
    // Sets the burner's status text, logs it and reports it when the list shows stage texts.
    void Record(const QString &text);
    // Where the disc is once a burn has written it: in the drive the burner holds, or out of it, the
    // program that wrote it (cdrdao) having opened the tray as the burner asked.
    enum class TTrayAfterBurn
    {
        InTheDrive,
        OpenedByWriter
    };
    // Opens the tray (releasing the drive) unless the writer did: "Ejecting Disk", or the failure as an
    // error.
    void Eject(TTrayAfterBurn tray = TTrayAfterBurn::InTheDrive);
    // The burner's error text as the action's failure.
    [[noreturn]] void RaiseBurnerError(const QString &fallback);
    TsbBurner &Burner();
    void CloseSession();
    // The end of a burn: its failure raised, else the session closed, the disc ejected when the burner
    // asks for it, and "Burning Complete".
    void FinishBurn(TBurnResult result, TTrayAfterBurn tray = TTrayAfterBurn::InTheDrive);
    TsbActionList *FList = nullptr;
};

// Stage bits of the staged actions.
enum class TBurnStage : std::uint16_t
{
    bsCacheSize = 0x001,
    bsTestUnitReady = 0x002,
    bsWriteModes = 0x004,
    bsReadBUP = 0x008,
    bsSetBUP = 0x010,
    bsSetSpeed = 0x020,
    bsReadSpeed = 0x040,
    bsTrackInformation = 0x080,
    bsDiscInformation = 0x100,
    bsBuildImage = 0x200,
    bsOPC = 0x400,
};
Q_DECLARE_FLAGS(TBurnStages, TBurnStage)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBurnStages)

// Every stage but building the image: what a plain staged action runs.
inline constexpr TBurnStages StagesBeforeImage =
    TBurnStage::bsCacheSize | TBurnStage::bsTestUnitReady | TBurnStage::bsWriteModes | TBurnStage::bsReadBUP |
    TBurnStage::bsSetBUP | TBurnStage::bsSetSpeed | TBurnStage::bsReadSpeed | TBurnStage::bsTrackInformation |
    TBurnStage::bsDiscInformation | TBurnStage::bsOPC;
inline constexpr TBurnStages AllBurnStages = StagesBeforeImage | TBurnStage::bsBuildImage;

class TsbStagedAction : public TsbAction
{
public:
    TBurnStages StageMask = StagesBeforeImage;
    void Execute(TsbActionList &list) override;
};

class TsbEraseAction : public TsbAction
{
public:
    void Execute(TsbActionList &list) override;
};

class TsbFileTreeAction : public TsbAction
{
public:
    TsbFileSystem FileSystem;
    void Execute(TsbActionList &list) override;
};

class TsbVideoFileAction : public TsbStagedAction
{
public:
    TsbVideoBurnOptions Options;
    void Execute(TsbActionList &list) override;
};

class TsbBurnToFileAction : public TsbAction
{
public:
    void Execute(TsbActionList &list) override;
};

class TsbBurnAtOnceToCDDVDAction : public TsbStagedAction
{
public:
    TsbBurnAtOnceToCDDVDAction() { StageMask = AllBurnStages; }
    bool UseListFile = true;
    void Execute(TsbActionList &list) override;
};

struct TsbActionOptions
{
    QString FileName; // the image file of image and from-file burns
};

struct TsbActionItem
{
    TsbAction *Action = nullptr; // not owned
    QString Caption;
};

class TsbActionList : public QObject
{
    Q_OBJECT
public:
    TsbBurner *Burner = nullptr; // not owned
    bool ShowStageStatus = true;
    TsbActionOptions Options;
    std::vector<TsbActionItem> Items;

    void Add(TsbAction *action, const QString &caption) { Items.push_back({action, caption}); }
    void Clear() { Items.clear(); }
    void DoStatus(const QString &text, TStatusKind kind) { emit OnStatus(text, kind); }

signals:
    void OnStatus(const QString &text, TStatusKind kind);
};

} // namespace vtl
