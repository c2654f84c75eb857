// The splash window shown while the program starts and the "About DVD Vantelo" window: the program's
// picture with its version and the maker's notice; the about window adds the maker's web site and
// e-mail links and a hidden spot that shows the credits.
#pragma once

#include <QDialog>
#include <QImage>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace vtl {

class TLinkLabel;

// The program's picture (475 x 199).
[[nodiscard]] QImage GetSplashPicture();
// The maker's notice line under the version.
[[nodiscard]] QString GetMakerNotice();
// The version shown: the product version, "?.?" when there is none.
[[nodiscard]] QString SplashVersionText();

class TfrmSplash : public QWidget
{
    Q_OBJECT

public:
    TfrmSplash();
    QLabel *lblversion = nullptr;
    QLabel *lblNotice = nullptr;
};

// The splash window while it exists (null otherwise).
[[nodiscard]] TfrmSplash *SplashWindow();
// Shows the splash window unless one is shown already.
void ShowSplash();
// Hides and frees the splash window; nothing when there is none.
void HideSplash();
// True when the program's arguments ask for no splash window ("/NOSPLASH" first).
[[nodiscard]] bool SplashWanted(const QStringList &arguments);

class TdlgAboutBox : public QDialog
{
    Q_OBJECT

public:
    explicit TdlgAboutBox(QWidget *owner = nullptr);

    // The hidden spot on the picture: the credits picture and the moving credits line.
    void Image2Click();
    // One tick of the credits line; answers the time to the next tick in milliseconds.
    int tmrEggTimer();
    [[nodiscard]] static QString CreditsText();

    QLabel *Image1 = nullptr;
    QLabel *lblversion = nullptr;
    QLabel *lblNotice = nullptr;
    TLinkLabel *lblWebSite = nullptr;
    TLinkLabel *lblEmail = nullptr;
    QLabel *lblCredits = nullptr;
    QPushButton *btnClose = nullptr;
    QTimer *tmrEgg = nullptr;
    int FCreditsPosition = 0;

    // Closing fades the window out first (FadeOutMilliseconds); the result is given when it is gone.
    static constexpr int FadeOutMilliseconds = 750;
    void done(int result) override;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // The bevel round the borderless window, so that its edge shows against a white background.
    void paintEvent(QPaintEvent *event) override;

private:
    bool FFading = false;
};

} // namespace vtl
