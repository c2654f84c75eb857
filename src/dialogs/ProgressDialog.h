// The "Progress" window: modeless, owned by nobody, with the message, the progress bar and Cancel,
// which asks "Are you sure you want to cancel processing?" and on Yes calls the cancel hook. The main
// window's progress display creates it for long work and deletes it when the work ends.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

class QMovie;
class QProgressBar;
class QPushButton;

namespace vtl {

struct TProgressRequest;

// The progress window's animation: the program's resource of that number (photos laid on a pile for
// 1005, a turning disc for 1007, a film strip for 1000), played once up to its stop frame (or its last
// frame when it is shorter), where it stays.
class TProgressAnimation : public QLabel
{
    Q_OBJECT

public:
    explicit TProgressAnimation(QWidget *parent);
    // Loads animation id (0 clears it); false when there is no such animation, which then shows nothing.
    bool SetAnimation(int id);
    [[nodiscard]] int Animation() const { return FAnimation; }
    [[nodiscard]] bool Loaded() const;
    [[nodiscard]] int Frame() const;
    [[nodiscard]] bool Running() const;
    [[nodiscard]] QMovie *Movie() const { return FMovie; }
    static constexpr int StopFrame = 31;

private:
    QMovie *FMovie = nullptr;
    int FAnimation = 0;
};

inline const QString CancelProcessingQuestion = QStringLiteral("Are you sure you want to cancel processing?");

class TdlgProgress : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgProgress(std::function<void()> onCancel);

    // Caption, message, bar and whether Cancel shows.
    void Update(const TProgressRequest &request);
    // Keeps the window above window (a modal dialog whose work it reports), where its Cancel stays
    // in reach: the dialog's modality would hold any other window under it. Null leaves it as it is.
    void StayAbove(QWidget *window);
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
