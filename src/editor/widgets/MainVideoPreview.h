// The main window's video side of the preview: a video frame plays in the media panel, which takes the
// preview's place and gives it back for the next picture; the panel's events reach the preview (the
// end of a video moves a run on, a clip that cannot be opened shows its error in the frame label); a
// double click on the preview or the panel stops a run or switches hide-all; the window's resize rule;
// and the narration recorder of the music.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QSplitter;
class QWidget;

namespace vtl {

class TFullScreenWindow;
class TImageView;
class TMainFormResize;
class TMainMediaPanel;
class TMainPreview;
class TMainPreviewCommands;
class TMainSession;
class TPreviewImageView;

// What the video side of the preview works on in the main window.
struct TVideoPreviewWidgets
{
    QWidget *Window = nullptr; // its size and state, and the owner of the recorder
    TMainSession *Session = nullptr;
    TMainPreview *Preview = nullptr;
    TPreviewImageView *PreviewView = nullptr;
    TMainPreviewCommands *PreviewCommands = nullptr;
    TMainMediaPanel *MediaPanel = nullptr;
    TFullScreenWindow *FullScreen = nullptr;
    TImageView *ieImage = nullptr;
    QWidget *ImagePanel = nullptr;
    QSplitter *splVert = nullptr;
    QWidget *pnlImageFunctions = nullptr;
    QWidget *pnlVideoFunctions = nullptr;
    // The frame caption panel and the preview side's layout, which the window keeps.
    std::function<bool()> IsFrameCaptionPanelShown;
    std::function<void(bool show)> ShowFrameCaptionPanel;
    std::function<void()> LayoutImagePanel;
};

class TMainVideoPreview : public QObject
{
public:
    // Connects itself to the window's preview, media panel and resize; the window outlives it.
    explicit TMainVideoPreview(const TVideoPreviewWidgets &widgets);
    ~TMainVideoPreview() override;
    TMainVideoPreview(const TMainVideoPreview &) = delete;
    TMainVideoPreview &operator=(const TMainVideoPreview &) = delete;

    // The media panel over the preview, or the preview alone; the frame panels follow.
    void ShowMediaPanel(bool show);
    // Shows file in the media panel, playing when play is set.
    bool LoadVideo(const QString &file, bool play);
    // The window's size or state changed.
    void FormResize();

    // The video's length under the media controls.
    QLabel *lblVideoLength = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The clip's length under the media controls; "Invalid File" when it has none.
    void ShowLength(float length);
    // The length beside the track bar, inside the media controls however narrow they are.
    void PlaceVideoLength();

    struct TPrivate;
    std::unique_ptr<TPrivate> d;
    TVideoPreviewWidgets FWidgets;
    bool FFirstMediaShow = true;
};

} // namespace vtl
