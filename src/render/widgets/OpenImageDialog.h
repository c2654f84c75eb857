// The program's dialog for opening one picture: picture formats only, the chosen file must exist, and
// a preview of the file under the cursor, drawn with a shadow beside the list; an animated picture
// plays there. The preview and its frames are decoded on a worker thread, so the dialog never waits for a
// large or slow file.
#pragma once

#include "utility/ThumbnailLoader.h"

#include <QFileDialog>
#include <QImage>
#include <QString>

#include <memory>

class QLabel;
class QTimer;

namespace vtl {

class TOpenImageDialog : public QFileDialog
{
    Q_OBJECT

public:
    explicit TOpenImageDialog(QWidget *parent = nullptr);
    ~TOpenImageDialog() override;

    // The preview's side in pixels (it is square).
    static constexpr int PreviewSize = 200;

    // The file the preview shows (empty while it shows none).
    [[nodiscard]] QString PreviewFile() const { return FShownFile; }
    // The frames the preview plays (0 for a still) and the one it shows.
    [[nodiscard]] int PreviewFrameCount() const { return static_cast<int>(FAnimation.Frames.size()); }
    [[nodiscard]] int PreviewFrame() const { return FFrame; }

protected:
    bool event(QEvent *event) override;

private:
    void RequestPreview(const QString &file);
    void StartPending();
    void ShowPreview(const QString &file, const QImage &picture, TThumbnailAnimation animation = {});
    void ShowNextFrame();

    QLabel *imgPreview = nullptr;
    QTimer *FFrameTimer = nullptr;
    TThumbnailAnimation FAnimation;
    int FFrame = 0;
    std::unique_ptr<TThumbnailLoader> FLoader;
    QString FPending; // the file to preview once the running load has ended
    QString FWanted;  // the file under the cursor
    QString FShownFile;
};

// What ExecuteOpenImageDialog is asked: the caption (empty: "Please select an Image"), the file to
// select when it exists, a folder to start in (when given the file is not selected) and the filter in
// the platform's form ("Name|*.a;*.b"; empty: every picture type the program reads).
struct TOpenImageRequest
{
    QString Title{};
    QString FileName{};
    QString Filter{};
    QString InitialDir{};
};

// Runs the open-picture dialog over the active window; true when the user chose a file, which goes to
// chosen. Any failure gives false.
[[nodiscard]] bool ExecuteOpenImageDialog(const TOpenImageRequest &request, QString &chosen);

} // namespace vtl
