// The "Progress" window: modeless, owned by nobody, with the message, the progress bar and Cancel,
// which asks "Are you sure you want to cancel processing?" and on Yes calls the cancel hook. The main
// window's progress display creates it for long work and deletes it when the work ends.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QTimer;
class QProgressBar;
class QPushButton;

namespace vtl {

struct TProgressRequest;

// The progress window's animation, drawn here: files flying from one folder to another (1000 and
// unknown numbers), photos laid on a pile (1005), a spinning disc (1007); 32 frames over again.
class TProgressAnimation : public QWidget
{
    Q_OBJECT

public:
    explicit TProgressAnimation(QWidget *parent);
    static constexpr int FrameCount = 32; // frames 0 to 31
    void SetAnimation(int id);
    [[nodiscard]] int Animation() const { return FAnimation; }
    [[nodiscard]] int Frame() const { return FFrame; }
    [[nodiscard]] bool Running() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *FTimer = nullptr;
    int FAnimation = 0;
    int FFrame = 0;
};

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

    TProgressAnimation *Animate1 = nullptr; // hidden for animation 0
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
