/*
 * Puts dialogs behind the questions the add path asks. The choice of files comes from a plain file
 * dialog whose filter is built out of the program's extension lists, while conversion and rotation
 * pass to the functions of the same names in the vtl namespace. Rotation also looks at the kind of
 * owner: a TfrmMain lends its session's progress display, another owner gets none.
 */
#include "editor/widgets/AddFilesWindow.h"

#include "dialogs/AutoRotateDialog.h"
#include "dialogs/ConvertVideoDialog.h"
#include "editor/MainSession.h"
#include "editor/SessionProgress.h"
#include "editor/widgets/MainWindow.h"
#include "model/Globals.h"
#include "model/ProjectTypes.h"
#include "platform/Dialogs.h"
#include "render/IEFunctions.h"
#include "utility/FileRoutine.h"

#include <QFileDialog>

namespace vtl {

namespace {

// "*.JPG;*.mov;" as the file dialog's patterns, in both cases (names on Linux keep their case).
QString Patterns(const QString &extList)
{
    QStringList patterns;
    // The trailing semicolon of a list would give an empty part, which is dropped. "*.JPG;*.mov;"
    // becomes "*.jpg *.JPG *.mov *.MOV".
    for (const QString &ext : extList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString lower = ext.toLower();
        if (!patterns.contains(lower))
            patterns << lower << ext.toUpper();
    }
    return patterns.join(QLatin1Char(' '));
}

} // namespace

TAddFilesWindowHost::TAddFilesWindowHost(QWidget *owner)
    : FOwner(owner)
{}

QString TAddFilesWindowHost::AddFilesFilter()
{
    // The lists are joined with nothing between them, so the first two must end in a semicolon or
    // two patterns would run together.
    return QStringLiteral("Images and Videos (") +
           Patterns(GetImageFileExtensions(true, true) + SupportedVideoExtList + TitlePageExtList) +
           QStringLiteral(");;All Files (*)");
}

TAddImagesAnswer TAddFilesWindowHost::ShowAddImagesDialog(bool hideInsertPosition)
{
    TAddImagesAnswer answer;
    answer.Files = QFileDialog::getOpenFileNames(FOwner, QStringLiteral("Add Photos and Videos"),
                                                 GetMyPicturesFolder(), AddFilesFilter());
    // One flag per file: Checked[i] belongs to Files[i].
    answer.Checked = QList<bool>(answer.Files.size(), true);
    answer.ModalResult = answer.Files.isEmpty() ? mrCancel : mrOk;
    answer.InsertAtCurrent = !hideInsertPosition && AddImagesDialogSettings.AtCurrentPosition;
    return answer;
}

bool TAddFilesWindowHost::ConvertVideoFile(const QString &source, const QString &target,
                                           const QString &formatName)
{
    return vtl::ConvertVideoFile(FOwner, source, target, formatName);
}

void TAddFilesWindowHost::AutoRotateImages(QStringList &files, bool checkDimensions,
                                           const QString &workFolder)
{
    TAutoRotateRequest request;
    request.ShowNeverPrompt = true;
    request.CheckDimensions = checkDimensions;
    request.Options.WorkFolder = workFolder;
    auto *window = qobject_cast<TfrmMain *>(FOwner.data());
    // Also null when the owner has been destroyed, since FOwner then reads as null.
    if (!window) {
        vtl::AutoRotateImages(FOwner, files, request, {});
        return;
    }
    TSessionProgress &progress = window->Session().Progress();
    const THideProgress hide(progress);
    vtl::AutoRotateImages(FOwner, files, request, SessionRotateHooks(progress));
}

} // namespace vtl
