// "Searching for Burners...": the small window that stays in front of its owner while the drives are
// searched for.
#pragma once

#include <QDialog>

class QLabel;
class QMovie;

namespace vtl {

// A dialog the owner's window owns, which the window manager keeps above the owner whatever is clicked
// (a click on the owner's own parent included), without border icons: it draws its own caption strip. Neither
// Escape nor the window manager's close ends it: the search hides it when it is done.
class TdlgFindBurnerProgress : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgFindBurnerProgress(QWidget *owner = nullptr);
    // Shows the window with "Refreshing Burner List" and lets it paint.
    void ShowSearching();
    // How many times the window was shown (tests read it).
    [[nodiscard]] int TimesShown() const { return FTimesShown; }

    // The caption strip with the window's title.
    QLabel *lblCaption = nullptr;
    QLabel *lblInfo = nullptr;
    // The search animation: resource 1010 of the program's resources, playing while the window shows.
    QLabel *Animate = nullptr;
    [[nodiscard]] QMovie *Animation() const { return FAnimation; }

public Q_SLOTS:
    // Escape: the search goes on and the window with it.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMovie *FAnimation = nullptr;
    int FTimesShown = 0;
};

} // namespace vtl
