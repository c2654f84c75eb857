// The main window's frame commands: the headless TFrameCommands with the window's tools (grid, full
// screen, preview, the "Move Frames" dialog, the outside editor's start) and its handlers installed on
// the window's actions. The dialogs that later work brings say that they are not there yet.
#pragma once

#include "editor/FrameCommands.h"

#include <QPointer>
#include <memory>

namespace vtl {

class TfrmMain;

// What the frame commands ask of the main window.
class TFrameCommandWindowTools : public TFrameCommandTools
{
public:
    explicit TFrameCommandWindowTools(TfrmMain &form);

    void LockGrid(bool lock) override;
    void RefreshThumbnail(const QString &file) override;
    void LeaveFullScreen() override;
    void ShowPreviousFrame() override;
    void ShowNextFrame() override;
    // The frame panel shows the current frame's stored effect while no edit is pending.
    int PanelMotionEffect() override;
    void SetPanelMotionEffect(int effect) override;
    void UpdateFrameControls() override;

    bool CreateTitleFrame(QString &pageFile, const QStringList &suggestions,
                          TRevealSettings &reveal) override;
    bool EditTitleFrame(QString &pageFile, const QString &templateOrSource, const QString &text,
                        TRevealSettings &reveal) override;
    bool EditImageText(const QString &photo, QString &pageFile, const QString &firstSuggestion,
                       TRevealSettings &reveal, const QStringList &suggestions) override;
    bool EditPageRevealEffect(const QString &pageFile, TRevealSettings &reveal) override;
    QString CreateMapImage(const QStringList *coordinates) override;
    bool SelectFrameMovePosition(int frameCount, int &position) override;
    bool ShowSortDialog(bool multipleSelected, TSortChoice &choice) override;
    int ShowFramePropertiesDialog(const TFramePropertiesRequest &request, int &pageLeft) override;
    void EditFrameImage() override;
    QString SelectPhotoEditor(const QString &current) override;
    // A detached process with the program and its arguments; no shell is involved.
    bool StartEditor(const QString &program, const QStringList &arguments) override;

private:
    TfrmMain &FForm;
};

// Says that a dialog of later work is not there yet ("The page editor is not available ...").
void ShowNotAvailableYet(const QString &what);

class TMainFrameCommands
{
public:
    explicit TMainFrameCommands(TfrmMain &form);
    ~TMainFrameCommands();
    TMainFrameCommands(const TMainFrameCommands &) = delete;
    TMainFrameCommands &operator=(const TMainFrameCommands &) = delete;

    TFrameCommands &Commands() { return *FCommands; }
    TFrameCommandWindowTools &WindowTools() { return *FTools; }

private:
    void InstallHandlers();

    TfrmMain &FForm;
    std::unique_ptr<TFrameCommandWindowTools> FTools;
    std::unique_ptr<TFrameCommands> FCommands;
};

} // namespace vtl
