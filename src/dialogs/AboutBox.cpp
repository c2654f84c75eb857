/*
 * Paints the program's picture in code and puts it into two windows: a startup splash, kept in one
 * static holder, and an about dialog with links and a hidden credits line. A click on the hidden
 * spot swaps the picture and starts tmrEgg, which then restarts itself with the delay returned by
 * the step just shown. Close and Escape both end in done, which fades the window before the base
 * class reports the result, while FFading bars a second close. The labels and buttons sit at fixed
 * pixel positions, so a picture of another size means revising them.
 */
#include "dialogs/AboutBox.h"

#include "platform/Dialogs.h"
#include "utility/FileRoutine.h"
#include "utility/SystemRoutine.h"
#include "utility/widgets/LinkLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace vtl {

namespace {

constexpr QSize SplashSize(475, 199);
// Given in dialog coordinates, because mousePressEvent tests the position there. The picture's
// offset of 2 is added to the spot's own 76 and 85, so it covers x 78 to 98 and y 87 to 105.
const QRect HiddenSpot(76 + 2, 85 + 2, 21, 19); // on the picture, which sits at (2, 2)
const QString MakerSite = QStringLiteral("https://www.morvik.com");
const QString MakerEmail = QStringLiteral("support@morvik.com");

std::unique_ptr<TfrmSplash> &SplashHolder()
{
    // Created empty on the first call and shared by the three splash functions; a null pointer is
    // the state "no splash".
    static std::unique_ptr<TfrmSplash> splash;
    return splash;
}

QLabel *VersionLabel(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    QFont font(QStringLiteral("Franklin Gothic Medium"));
    // The size is in pixels, not points, so the text keeps its proportion to the picture whatever
    // the screen's DPI.
    font.setPixelSize(22);
    label->setFont(font);
    label->setAlignment(Qt::AlignRight);
    return label;
}

} // namespace

QImage GetSplashPicture()
{
    QImage picture(SplashSize, QImage::Format_RGB32);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, SplashSize.height());
    sky.setColorAt(0, QColor(24, 48, 96));
    sky.setColorAt(1, QColor(8, 16, 32));
    p.fillRect(picture.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    // A strip of film frames across the picture.
    for (int i = 0; i < 6; ++i) {
        // Frames start 74 pixels apart and are 64 wide, leaving gaps of 10. The sixth begins at 24
        // + 5 * 74 = 394 and ends at 458, inside the 475 pixel picture.
        const QRect frame(24 + i * 74, 110, 64, 44);
        // Steps of 47 degrees give neighbours clearly different hues, from 0 to 235 here; the
        // modulo keeps the hue valid should more than seven frames be drawn.
        p.fillRect(frame, QColor::fromHsv((i * 47) % 360, 120, 210));
        p.setPen(QPen(Qt::white, 2));
        p.drawRect(frame);
    }
    QFont title(QStringLiteral("Arial"));
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(24, 20, 430, 60), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("DVD Vantelo"));
    return picture;
}

QString GetMakerNotice()
{
    return QStringLiteral("Copyright %1 2004-%2 Morvik. All rights reserved.").arg(QChar(0xA9)).arg(2026);
}

QString SplashVersionText()
{
    const QString version = GetAppProductVersion();
    return version.isEmpty() ? QStringLiteral("?.?") : version;
}

TfrmSplash::TfrmSplash()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    setFixedSize(SplashSize);
    auto *picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(GetSplashPicture()));
    picture->setGeometry(rect());
    lblversion = VersionLabel(this, SplashVersionText());
    lblversion->setStyleSheet(QStringLiteral("color: white"));
    // The text is right-aligned in a box from x 261 to 461, so a longer version number grows to
    // the left.
    lblversion->setGeometry(361 - 100, 70, 200, 30);
    lblNotice = new QLabel(GetMakerNotice(), this);
    lblNotice->setStyleSheet(QStringLiteral("color: white"));
    lblNotice->setGeometry(140, 172, 330, 20);
    lblNotice->setAlignment(Qt::AlignRight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

TfrmSplash *SplashWindow()
{
    return SplashHolder().get();
}

void ShowSplash()
{
    // A second call keeps the window that is already up.
    if (SplashHolder())
        return;
    SplashHolder() = std::make_unique<TfrmSplash>();
    SplashHolder()->show();
    // Paints at once instead of waiting for the event loop, which may not be running yet during
    // startup.
    SplashHolder()->repaint();
}

void HideSplash()
{
    SplashHolder().reset();
}

bool SplashWanted(const QStringList &arguments)
{
    // Index 0 is the program's own path, so the switch counts only as the first real argument, in
    // upper or lower case. With no argument, value(1) yields an empty string, which differs from
    // the switch, and the answer is true: show the splash.
    return arguments.value(1).compare(QLatin1String("/NOSPLASH"), Qt::CaseInsensitive) != 0;
}

TdlgAboutBox::TdlgAboutBox(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("About DVD Vantelo"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    const QImage picture = GetSplashPicture();
    // For the 475 x 199 picture this gives 476 x 254; the extra height holds the two link rows and
    // the Close button.
    setFixedSize(picture.width() + 1, picture.height() + 55);
    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setGeometry(2, 2, picture.width(), picture.height());
    lblversion = VersionLabel(this, SplashVersionText());
    // Light on the dark picture of this program.
    lblversion->setStyleSheet(QStringLiteral("color: rgb(225, 225, 225); background: transparent"));
    lblversion->setGeometry(309 - 60, 70, 200, 30);
    lblNotice = new QLabel(GetMakerNotice(), this);
    lblNotice->setStyleSheet(QStringLiteral("color: white; background: transparent"));
    lblNotice->setGeometry(120, 174, 350, 20);
    lblNotice->setAlignment(Qt::AlignRight);
    auto *webCaption = new QLabel(QStringLiteral("Web Site:"), this);
    webCaption->move(13, 210);
    lblWebSite = new TLinkLabel(MakerSite, this);
    lblWebSite->SetLink(MakerSite);
    lblWebSite->move(75, 210);
    auto *mailCaption = new QLabel(QStringLiteral("E-mail:"), this);
    mailCaption->move(13, 228);
    lblEmail = new TLinkLabel(MakerEmail, this);
    lblEmail->SetLink(QStringLiteral("mailto:") + MakerEmail);
    lblEmail->move(75, 228);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setGeometry(380, 213, 85, 27);
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    lblCredits = new QLabel(this);
    lblCredits->setStyleSheet(QStringLiteral("color: yellow; background: transparent"));
    QFont credits(QStringLiteral("Courier New"));
    credits.setPointSize(9);
    lblCredits->setFont(credits);
    lblCredits->setGeometry(2, 2 + picture.height() - 20, picture.width(), 20);
    lblCredits->hide();
    tmrEgg = new QTimer(this);
    tmrEgg->setSingleShot(true);
    // A single-shot timer started anew after each step, because the pause differs: tmrEggTimer
    // answers how long the text just shown should stay.
    connect(tmrEgg, &QTimer::timeout, this, [this] { tmrEgg->start(tmrEggTimer()); });
}

QString TdlgAboutBox::CreditsText()
{
    // Padded to 40 characters, the width of the visible window in tmrEggTimer, so at position 1
    // the title stands alone.
    return QStringLiteral("DVD Vantelo").leftJustified(40, QLatin1Char(' ')) +
           QStringLiteral("With thanks to everyone who sent us their slideshows, ideas and bug reports.  "
                          "Dedicated to our families, for their patience.  ");
}

void TdlgAboutBox::Image2Click()
{
    QImage hidden;
    if (!hidden.load(IncludeTrailingSlash(GetAppFolder()) + QStringLiteral("kvps.qdl"))) {
        // Without the second picture the credits run over the first one.
        hidden = GetSplashPicture();
    }
    Image1->setPixmap(QPixmap::fromImage(hidden));
    for (QLabel *label : {lblversion, lblNotice})
        label->hide();
    lblWebSite->SetLink(MakerSite + QStringLiteral("/credits"));
    // A position past the end of the text makes the first tick wrap to 1, so the credits open with
    // the title and its long pause. Another click on the spot starts them over in the same way.
    FCreditsPosition = 1000;
    tmrEgg->start(10);
}

int TdlgAboutBox::tmrEggTimer()
{
    lblCredits->show();
    const QString text = CreditsText();
    int next = 250;
    // Positions count from 1. Running past the last character returns to the title, which is held
    // for 2500 ms instead of 250.
    if (++FCreditsPosition > text.size()) {
        FCreditsPosition = 1;
        next = 2500;
    }
    // The 45 trailing spaces keep the slice a full 40 characters up to the end: at the last
    // position it is one letter and 39 blanks, so the line scrolls out evenly.
    lblCredits->setText((text + QString(45, QLatin1Char(' '))).mid(FCreditsPosition - 1, 40));
    return next;
}

void TdlgAboutBox::done(int result)
{
    // A close requested during the fade is dropped; otherwise a second animation would start and
    // the result would be reported twice.
    if (FFading)
        return;
    // There is nothing to fade on a hidden window, so the result is given at once.
    if (!isVisible()) {
        QDialog::done(result);
        return;
    }
    FFading = true;
    auto *fade = new QPropertyAnimation(this, "windowOpacity", this);
    fade->setDuration(FadeOutMilliseconds);
    fade->setStartValue(windowOpacity());
    fade->setEndValue(0.0);
    // The opacity is restored after the base class has hidden the window, so the same dialog can
    // be shown again without being transparent.
    connect(fade, &QPropertyAnimation::finished, this, [this, result] {
        QDialog::done(result);
        setWindowOpacity(1.0);
        FFading = false;
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void TdlgAboutBox::keyReleaseEvent(QKeyEvent *event)
{
    // QDialog already rejects on the press of Escape; the release that follows then arrives during
    // the fade and is dropped by done.
    if (event->key() == Qt::Key_Escape)
        reject();
    else
        QDialog::keyReleaseEvent(event);
}

void TdlgAboutBox::mousePressEvent(QMouseEvent *event)
{
    // The picture label doesn't take mouse presses, so they reach the dialog with the position in
    // its own coordinates.
    if (HiddenSpot.contains(event->position().toPoint()))
        Image2Click();
    QDialog::mousePressEvent(event);
}

void TdlgAboutBox::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // Raised: light above and on the left, dark below and on the right; one pixel past the client.
    const QRect frame = rect().adjusted(0, 0, 1, 1);
    // QRect's right and bottom lie one short of left plus width, so the enlarged frame ends at x
    // 476 and y 254 for a 476 x 254 window. The dark lines step back by one to land on the last
    // visible column and row, 475 and 253.
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(frame.bottomLeft() - QPoint(0, 1), frame.bottomRight() - QPoint(0, 1));
    p.drawLine(frame.topRight() - QPoint(1, 0), frame.bottomRight() - QPoint(1, 0));
}

} // namespace vtl
