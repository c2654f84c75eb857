// The "Progress" window: modeless, owned by nobody, with the message, the progress bar and Cancel,
// which asks "Are you sure you want to cancel processing?" and on Yes calls the cancel hook. The main
// window's progress display creates it for long work and deletes it when the work ends.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vtl {

struct TProgressRequest;

inline const QString CancelProcessingQuestion = QStringLiteral("Are you sure you want to cancel processing?");

class TdlgProgress : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgProgress(std::function<void()> onCancel);

    // Caption, message, bar and whether Cancel shows.
    void Update(const TProgressRequest &request);
    // The bar's paused look while the question is asked (and after Yes).
    [[nodiscard]] bool Paused() const { return FPaused; }

    QLabel *lblmessage = nullptr;
    QProgressBar *pbrProgress = nullptr;
    QPushButton *AfterStartCancel = nullptr;

protected:
    void reject() override;

private:
    void actCancelProcessingExecute();

    std::function<void()> FOnCancel;
    bool FPaused = false;
};

} // namespace vtl
