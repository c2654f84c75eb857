// The add path's dialogs as the main window gives them: the add-images dialog and video conversion in
// the "Convert Video" dialog.
#pragma once

#include "editor/AddFiles.h"

#include <QPointer>
#include <QWidget>

namespace vtl {

class TMainSession;
class TQThumbnailGrid;

class TAddFilesWindowHost : public TAddFilesHost
{
public:
    // session gives the folder the dialog opens in and keeps the one it closes in; may be null.
    explicit TAddFilesWindowHost(QWidget *owner, TMainSession *session = nullptr);

    // The grid whose display and cache settings the add-images dialog's grid takes; a photo the add
    // path turns in place is drawn afresh in it.
    void SetSettingsGrid(TQThumbnailGrid *grid) { FSettingsGrid = grid; }

    TAddImagesAnswer ShowAddImagesDialog(bool hideInsertPosition) override;
    TConversionEnd ConvertVideoFile(const QString &source, const QString &target,
                                    const QString &formatName) override;
    // The "Automatic Photo Rotation" dialog when a photo needs turning, with "Never prompt" offered.
    void AutoRotateImages(QStringList &files, bool checkDimensions, const QString &workFolder) override;
    // What the tools tell the user: the program's message boxes.
    int AskUser(const TMessageRequest &request) override { return MessageBoxHost().AskUser(request); }

private:
    QPointer<QWidget> FOwner;
    TMainSession *FSession = nullptr;
    TQThumbnailGrid *FSettingsGrid = nullptr;
};

} // namespace vtl
