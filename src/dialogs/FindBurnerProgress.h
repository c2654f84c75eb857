// "Searching for Burners...": the small window that stays in front of its owner while the drives are
// searched for.
#pragma once

#include <QDialog>

class QLabel;
class QMovie;

namespace vtl {

class TdlgFindBurnerProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgFindBurnerProgress(QWidget *owner = nullptr);
    // Shows the window with "Refreshing Burner List" and lets it paint.
    void ShowSearching();
    // How many times the window was shown (tests read it).
    [[nodiscard]] int TimesShown() const { return FTimesShown; }

    QLabel *lblInfo = nullptr;
    // The search animation: resource 1010 of the program's resources, playing while the window shows.
    QLabel *Animate = nullptr;
    [[nodiscard]] QMovie *Animation() const { return FAnimation; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Back in front of the owner once the window manager has done with the click or activation that
    // brought the owner up.
    void ComeBackToFront();

    QMovie *FAnimation = nullptr;
    int FTimesShown = 0;
};

} // namespace vtl
