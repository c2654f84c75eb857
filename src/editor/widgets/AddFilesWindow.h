// The add path's dialogs as the main window gives them: video conversion in the "Convert Video"
// dialog, and a file dialog standing in for the add-images dialog until that is built.
#pragma once

#include "editor/AddFiles.h"

#include <QPointer>
#include <QWidget>

namespace vtl {

class TAddFilesWindowHost : public TAddFilesHost
{
public:
    explicit TAddFilesWindowHost(QWidget *owner);

    // Every chosen file counts as checked; "Add Selected" when files were chosen, else "Cancel".
    TAddImagesAnswer ShowAddImagesDialog(bool hideInsertPosition) override;
    bool ConvertVideoFile(const QString &source, const QString &target, const QString &formatName) override;
    // The "Automatic Photo Rotation" dialog when a photo needs turning, with "Never prompt" offered.
    void AutoRotateImages(QStringList &files, bool checkDimensions, const QString &workFolder) override;

    // The file dialog's filter: the readable images, the videos and the pages.
    static QString AddFilesFilter();

private:
    QPointer<QWidget> FOwner;
};

} // namespace vtl
