// Small projects for the player's tests: numbered pictures of one colour each and a project file,
// with the player's [Viewer] values.
#pragma once

#include "TestSupport.h"
#include "editor/MainSession.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

namespace vtl::test {

struct TViewerProjectOptions
{
    int Frames = 3;
    int DisplaySeconds = 1;
    // [Viewer] keys and values written into the project.
    QMap<QString, QString> Viewer;
    // The pictures go here (default: beside the project).
    QString PictureFolder;
    QSize PictureSize{320, 240};
    // The frames' own captions (by frame) and the project's caption type, drawn white at 40 points.
    QStringList Captions;
    int CaptionType = 0;
    // Frames of these files instead of the generated pictures.
    QStringList Files;
    // The background texture's stored path (empty: a black background).
    QString Texture;
    // The project's logo (not drawn when its file name is empty).
    TLogoDisplay Logo;
    // Every frame's motion effect id (-1: the project's default, which allows none).
    int MotionEffect = -1;
    // The frames that have it (empty: every frame).
    QList<int> MotionFrames;
    // Every frame's transition and its seconds (none by default).
    int Transition = 0;
    int TransitionSeconds = 0;
    // Whether the show fades in and out (in no time: a show that fades out ends on its background).
    TShowFade Fade = TShowFade::Both;
    // The music list and whether it loops.
    QStringList Music;
    TMusicPlaybackMode MusicPlayback = TMusicPlaybackMode::PlayOnce;
};

// Writes folder/name (".vtl" or ".vantelo") with its pictures and gives the project's path.
QString WriteViewerProject(const QString &folder, const QString &name, const TViewerProjectOptions &options);

// The dialogs the player's window never shows keep their do-nothing defaults.
class TQuietDialogs : public TMainSessionDialogsHost
{};

// A player test's surroundings: settings in a store of its own, and the messages the player asks,
// collected (a question is answered No, anything else OK).
class ViewerFixture : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        TRegistry::SetStoreFileName(path(QStringLiteral("registry.ini")));
    }
    void TearDown() override { TRegistry::SetStoreFileName(QString()); }

    TQuietDialogs dialogs;
    QStringList messages;
    TScopedMessageHandler handler{[this](const TMessageRequest &request) {
        messages << request.Text;
        return (request.Buttons & mbNo) ? mrNo : mrOk;
    }};
};

// A button of a multi-slideshow menu page: its caption, place on the page and link.
struct TViewerMenuButton
{
    QString Caption;
    QRect Bounds;
    int Link = 0;
};
// Writes a menu page file of pageSize with these buttons and gives its path.
QString WriteViewerMenu(const QString &file, const QList<TViewerMenuButton> &buttons,
                        QSize pageSize = QSize(720, 576));

// Writes a title page file of pageSize filled with colour and gives its path.
QString WriteViewerTitlePage(const QString &file, const QColor &colour, QSize pageSize = QSize(720, 540));

// Two menu files the player cannot read, in folders of their own under folder: a FIFO and a file one
// byte larger than the text cap.
QStringList WriteUnreadableMenus(const QString &folder);

// The colour of picture n (from 0).
QColor ViewerPictureColour(int n);

} // namespace vtl::test
