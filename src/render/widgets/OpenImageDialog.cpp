/*
 * Runs a file dialog with a picture preview beside the list and hands the chosen path to the
 * caller. A change of the current file or of the name box goes to RequestPreview, which queues the
 * file; StartPending gives it to the loader, whose answers come back through event(). A result
 * still wanted reaches ShowPreview, and ShowNextFrame carries an animation on by timer. FWanted,
 * FPending and FShownFile keep apart what is asked for, what waits and what is on view.
 */
#include "render/widgets/OpenImageDialog.h"

#include "render/IEFunctions.h"
#include "utility/widgets/DialogUtils.h"

#include <QApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <exception>

namespace vtl {

namespace {

// Widens the pixmap and the preview label alike, so a 200-pixel picture with its shadow fits the
// label's 205 pixels.
constexpr int ShadowDepth = 5;

// The picture with a soft shadow below and to the right, as the preview shows it.
QPixmap ShadowedPicture(const QImage &picture)
{
    QPixmap pixmap(picture.width() + ShadowDepth, picture.height() + ShadowDepth);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Where the five layers overlap, the black builds up to about 57 %; the outermost pixel gets a
    // single layer of 40/255, so the edge fades. The picture comes last, to lie over them.
    for (int i = ShadowDepth; i > 0; --i)
        painter.fillRect(QRect(QPoint(i, i), picture.size()), QColor(0, 0, 0, 40));
    painter.drawImage(0, 0, picture);
    return pixmap;
}

} // namespace

TOpenImageDialog::TOpenImageDialog(QWidget *parent)
    : QFileDialog(parent)
    , FLoader(std::make_unique<TThumbnailLoader>(this))
{
    // Must precede the lookups of the layout and the name box below, as the platform's own dialog
    // has neither.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(FilterToNameFilters(PictureOpenFilter(false)));

    imgPreview = new QLabel(this);
    imgPreview->setObjectName(QStringLiteral("imgPreview"));
    imgPreview->setFixedSize(PreviewSize + ShadowDepth, PreviewSize + ShadowDepth);
    imgPreview->setAlignment(Qt::AlignCenter);
    imgPreview->setFrameShape(QFrame::StyledPanel);
    FFrameTimer = new QTimer(this);
    FFrameTimer->setSingleShot(true);
    connect(FFrameTimer, &QTimer::timeout, this, &TOpenImageDialog::ShowNextFrame);
    // Qt's own file dialog lays itself out in a grid: the preview takes a column of its own.
    if (auto *grid = qobject_cast<QGridLayout *>(layout()))
        grid->addWidget(imgPreview, 0, grid->columnCount(), grid->rowCount(), 1, Qt::AlignTop);
    connect(this, &QFileDialog::currentChanged, this, &TOpenImageDialog::RequestPreview);
    // A name typed or picked into the name box is previewed too (it selects without moving the cursor).
    if (auto *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &text) {
            const QString typed = text.trimmed();
            if (typed.isEmpty() || typed.startsWith(u'"'))
                return;
            // A bare name is taken from the folder the dialog shows. While a half-typed name
            // matches no file, the present preview stays.
            const QString file = QFileInfo(typed).isAbsolute() ? typed : directory().filePath(typed);
            if (QFileInfo(file).isFile())
                RequestPreview(file);
        });
}

TOpenImageDialog::~TOpenImageDialog() = default;

// The list and the name box can both report one file, so a repeated request returns at once
// instead of restarting its load. An empty path or a folder calls off the load and clears the
// preview.
void TOpenImageDialog::RequestPreview(const QString &file)
{
    if (!file.isEmpty() && file == FWanted)
        return;
    FWanted = QFileInfo(file).isFile() ? file : QString();
    if (FWanted.isEmpty()) {
        FLoader->Cancel();
        FPending.clear();
        ShowPreview(QString(), QImage());
        return;
    }
    // One load at a time: a newer choice waits for the running one, which is called off.
    FLoader->Cancel();
    // Overwrites a file still waiting, so of several quick choices the last one is loaded.
    FPending = FWanted;
    StartPending();
}

void TOpenImageDialog::StartPending()
{
    if (FPending.isEmpty())
        return;
    TThumbnailLoadOptions options;
    options.Box = QSize(PreviewSize, PreviewSize);
    options.AutoAdjustOrientation = true;
    options.Animate = true;
    // A refused start leaves FPending set, and event() tries again on CommenceThreadedLoadEvent.
    if (FLoader->Start(0, FPending, options))
        FPending.clear();
}

bool TOpenImageDialog::event(QEvent *event)
{
    if (event->type() == RedrawCellEvent) {
        const auto *loaded = static_cast<TThumbnailLoadedEvent *>(event);
        // The generation is compared too: after choosing A, B and A again, a late result of the
        // first load would carry the right name. A failed load clears the preview.
        if (loaded->FileName == FWanted && loaded->Generation == FLoader->Generation())
            ShowPreview(loaded->FileName, loaded->Ok ? loaded->Image : QImage(), loaded->Animation);
        return true;
    }
    if (event->type() == CommenceThreadedLoadEvent) {
        StartPending();
        return true;
    }
    return QFileDialog::event(event);
}

void TOpenImageDialog::ShowPreview(const QString &file, const QImage &picture, TThumbnailAnimation animation)
{
    // Stopped first, so that a timeout due for the old animation cannot advance the new one.
    FFrameTimer->stop();
    FShownFile = picture.isNull() ? QString() : file;
    FAnimation = picture.isNull() ? TThumbnailAnimation() : std::move(animation);
    FFrame = 0;
    if (picture.isNull()) {
        imgPreview->clear();
        return;
    }
    // An animation plays from its first frame, its frames decoded ahead by the worker.
    if (FAnimation.Frames.isEmpty()) {
        imgPreview->setPixmap(ShadowedPicture(picture));
        return;
    }
    imgPreview->setPixmap(ShadowedPicture(FAnimation.Frames.constFirst()));
    // Delays is read with the frame's index, so it must have an entry for each frame.
    FFrameTimer->start(FAnimation.Delays.constFirst());
}

void TOpenImageDialog::ShowNextFrame()
{
    if (FAnimation.Frames.isEmpty())
        return;
    FFrame = (FFrame + 1) % static_cast<int>(FAnimation.Frames.size());
    imgPreview->setPixmap(ShadowedPicture(FAnimation.Frames.at(FFrame)));
    FFrameTimer->start(FAnimation.Delays.at(FFrame));
}

bool ExecuteOpenImageDialog(const TOpenImageRequest &request, QString &chosen)
{
    try {
        TOpenImageDialog dialog(QApplication::activeWindow());
        dialog.setWindowTitle(request.Title.isEmpty() ? QStringLiteral("Please select an Image")
                                                      : request.Title);
        if (!request.Filter.isEmpty())
            dialog.setNameFilters(FilterToNameFilters(request.Filter));
        // A given InitialDir rules FileName out, even when that folder does not exist.
        const QString file = request.InitialDir.isEmpty() ? request.FileName : QString();
        const QFileInfo info(file);
        if (!request.InitialDir.isEmpty() && QFileInfo(request.InitialDir).isDir()) {
            dialog.setDirectory(request.InitialDir);
        } else if (!file.isEmpty() && info.isFile()) {
            dialog.setDirectory(info.absolutePath());
            dialog.selectFile(info.fileName());
        } else if (!file.isEmpty() && (info.isDir() || info.absoluteDir().exists())) {
            // A folder, or a file that is gone: the dialog starts where it was.
            dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        // Written on acceptance alone; a cancelled dialog leaves the caller's string as it was.
        chosen = dialog.selectedFiles().constFirst();
        return !chosen.isEmpty();
    } catch (const std::exception &e) {
        qWarning("The open image dialog failed: %s", e.what());
        return false;
    }
}

} // namespace vtl
