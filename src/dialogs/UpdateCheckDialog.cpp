/*
 * Runs an update check from the schedule test to the stored result. CheckForUpdates reads the
 * schedule, builds the address and starts one request, whose end arrives in Finished. There the
 * outcome decides what the user sees and whether the schedule is written, and Done follows. When
 * an update is available, the server's reply is both the page shown and the source of the window
 * size, and the frequency picked in that window goes into the stored schedule. The manual flag,
 * key and frequency are kept in members between start and end.
 */
#include "dialogs/UpdateCheckDialog.h"

#include "platform/Dialogs.h"
#include "utility/widgets/MessageBoxes.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInformation>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vtl {

namespace {

// These mirror the layout margins in the dialog's constructor: 8 left + 8 right = 16 wide, 8 top +
// 0 bottom = 8 high. Change both together, or the page gets a different size than asked for.
constexpr int BrowserMarginsWide = 16;
constexpr int BrowserMarginsHigh = 8;
constexpr int BottomPanelHeight = 47;
// The largest page size a reply may ask for, each way; the server's number is taken up to there.
constexpr int MaxContentSide = 4096;

bool MachineIsOnline()
{
    // Without a reachability backend the machine counts as online; the request then tells.
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend())
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    // Only a definite Disconnected counts as offline; an unknown or merely local reachability
    // still lets the check run.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

TUpdatePageBrowser::TUpdatePageBrowser(QWidget *parent)
    : QTextBrowser(parent)
{
    // With link opening off, a click leaves the shown page in place but still emits anchorClicked,
    // which the dialog handles.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

// The html given to setHtml does not pass through here, so the text still shows; images and style
// sheets it refers to get an empty result.
QVariant TUpdatePageBrowser::loadResource(int, const QUrl &name)
{
    Refused << name;
    return {};
}

TdlgQCheckForUpdates::TdlgQCheckForUpdates(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Check for Updates"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 0);
    webCheckForUpdates = new TUpdatePageBrowser(this);
    layout->addWidget(webCheckForUpdates, 1);
    auto *bottom = new QWidget(this);
    bottom->setFixedHeight(BottomPanelHeight);
    auto *row = new QHBoxLayout(bottom);
    row->addWidget(new QLabel(QStringLiteral("Check for updates:"), bottom));
    cmbCheckFrequency = new QComboBox(bottom);
    cmbCheckFrequency->addItems(
        {QStringLiteral("Weekly"), QStringLiteral("Monthly"), QStringLiteral("Never")});
    row->addWidget(cmbCheckFrequency);
    row->addStretch();
    btnlater = new QPushButton(QStringLiteral("Close"), bottom);
    btnlater->setDefault(true);
    row->addWidget(btnlater);
    layout->addWidget(bottom);
    resize(480, 346);
    connect(btnlater, &QPushButton::clicked, this, &QDialog::accept);
    // The click handler reads this member at each click, so a replacement set after construction
    // takes effect. It must not be left empty, since calling an empty function throws.
    OpenLink = [](const QUrl &url) { (void)QDesktopServices::openUrl(url); };
    connect(webCheckForUpdates, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            return;
        OpenLink(url);
    });
}

// The indexes follow the order in which the constructor adds the items: 0 weekly, 1 monthly, 2
// never. GetCheckFrequency relies on the same order.
void TdlgQCheckForUpdates::SetCheckFrequency(int days)
{
    const TCheckFrequency f = CheckFrequencyOfDays(days);
    cmbCheckFrequency->setCurrentIndex(f == TCheckFrequency::Monthly ? 1
                                       : f == TCheckFrequency::Never ? 2
                                                                     : 0);
}

int TdlgQCheckForUpdates::GetCheckFrequency() const
{
    switch (cmbCheckFrequency->currentIndex()) {
    case 1:
        return static_cast<int>(TCheckFrequency::Monthly);
    case 2:
        return static_cast<int>(TCheckFrequency::Never);
    default:
        return static_cast<int>(TCheckFrequency::Weekly);
    }
}

// A page of 600 by 400 gives a window of 616 by 455 (400 + 8 + 47). The limit applies before the
// margins are added, so a width of 5000 gives 4112, and a huge number cannot overflow the sum.
void TdlgQCheckForUpdates::SetContentSize(int width, int height)
{
    QSize size = this->size();
    if (width > 0)
        size.setWidth(std::min(width, MaxContentSide) + BrowserMarginsWide);
    if (height > 0)
        size.setHeight(std::min(height, MaxContentSide) + BrowserMarginsHigh + BottomPanelHeight);
    resize(size);
}

void TdlgQCheckForUpdates::SetPage(const QString &html)
{
    webCheckForUpdates->setHtml(html);
}

// The result of exec is not used: however the window is closed, the frequency then selected is
// returned.
int ShowUpdateDialog(QWidget *owner, const QString &reply, int frequencyDays)
{
    TdlgQCheckForUpdates dialog(owner);
    dialog.SetCheckFrequency(frequencyDays);
    dialog.SetContentSize(ReadReplyNumber(reply, QStringLiteral("DESIGN_WIDTH:")),
                          ReadReplyNumber(reply, QStringLiteral("DESIGN_HEIGHT:")));
    dialog.SetPage(reply);
    dialog.exec();
    return dialog.GetCheckFrequency();
}

TUpdateChecker::TUpdateChecker(QWidget *owner, TUpdateCheckHooks hooks)
    : QObject(owner)
    , FOwner(owner)
    , FHooks(std::move(hooks))
{
    // The plain answers where the owner gave none: the system's network state and the update dialog.
    if (!FHooks.Today)
        FHooks.Today = [] { return QDate::currentDate(); };
    if (!FHooks.IsOnline)
        FHooks.IsOnline = MachineIsOnline;
    if (!FHooks.ShowUpdate)
        FHooks.ShowUpdate = [this](const QString &reply, int frequency) {
            return ShowUpdateDialog(FOwner, reply, frequency);
        };
}

TUpdateChecker::~TUpdateChecker()
{
    // The request is a child object and is freed only after this body, so it is cut off first and
    // cannot call Finished on a half-destroyed checker.
    if (FRequest)
        FRequest->disconnect(this);
    FProgress.reset();
}

bool TUpdateChecker::Running() const
{
    return FRequest && FRequest->Running();
}

// Also returns false while a check is running, leaving that check's settings untouched, and when
// an automatic check finds the machine offline. A manual check skips both the schedule and the
// network test.
bool TUpdateChecker::CheckForUpdates(const QString &edition, const QString &settingsKey, bool manual,
                                     bool doubleInterval)
{
    if (Running())
        return false;
    const QDate today = FHooks.Today();
    const TUpdateSchedule schedule = ReadUpdateSchedule(settingsKey, today);
    FKey = settingsKey;
    FManual = manual;
    FDoubleInterval = doubleInterval;
    FFrequency = schedule.FrequencyDays;
    if (!manual && (!AutomaticCheckDue(schedule, today) || !FHooks.IsOnline()))
        return false;
    const QUrl url = UpdateCheckUrl(UpdateServerAddress(settingsKey), edition, !manual, FHooks.Identity);
    delete FRequest;
    FRequest = new TUpdateRequest(this);
    connect(FRequest, &TUpdateRequest::Finished, this, &TUpdateChecker::Finished);
    if (manual)
        ShowProgress();
    FRequest->Start(url, manual ? 30000 : 10000);
    return true;
}

void TUpdateChecker::ShowProgress()
{
    // The range 0 to 0 shows a busy bar without a percentage. The assignment also frees the window
    // of an earlier check, which Finished had only hidden.
    FProgress = std::make_unique<QProgressDialog>(QStringLiteral("Checking for updates..."),
                                                  QStringLiteral("Cancel"), 0, 0, FOwner);
    FProgress->setWindowTitle(QStringLiteral("Check for Updates"));
    FProgress->setMinimumDuration(0);
    connect(FProgress.get(), &QProgressDialog::canceled, this, &TUpdateChecker::Cancel);
    FProgress->open();
}

void TUpdateChecker::AnswerAsManual()
{
    if (!Running() || FManual)
        return;
    // Finished reads this flag when the reply comes, so switching it now is enough. The request
    // keeps the address it was started with, which still marks it as automatic.
    FManual = true;
    ShowProgress();
}

void TUpdateChecker::Cancel()
{
    if (FRequest)
        FRequest->Cancel();
}

void TUpdateChecker::Finished(const TUpdateReply &reply)
{
    // The progress window may be inside its own Cancel here: it is hidden now and freed with the checker.
    if (FProgress) {
        // Disconnected before hiding, so the window can no longer call Cancel on a request that is
        // over.
        FProgress->disconnect(this);
        FProgress->hide();
    }
    const QDate today = FHooks.Today();
    // Set when the check counts as made. A failed or cancelled check leaves the schedule as it
    // was, so an automatic one stays due.
    bool store = false;
    switch (reply.Outcome) {
    case TUpdateOutcome::Cancelled:
        break;
    case TUpdateOutcome::Failed:
        if (FManual)
            MessageDlg(QStringLiteral("An error was encountered checking for updates: \r\n\r\n") +
                           reply.Error,
                       TMsgDlgType::mtError, mbOK);
        break;
    case TUpdateOutcome::ServerError:
        if (FManual)
            MessageDlg(
                QStringLiteral("An error was encountered checking for updates: \r\n\r\nUnexpected result"),
                TMsgDlgType::mtError, mbOK);
        // An automatic check that got an unexpected answer counts as made and waits for its next
        // turn; a manual one leaves the schedule alone.
        store = !FManual;
        break;
    case TUpdateOutcome::NoUpdate:
        if (FManual)
            MessageDlg(QStringLiteral("There are no updates available.  You are using the latest version."),
                       TMsgDlgType::mtInformation, mbOK);
        store = true;
        break;
    case TUpdateOutcome::UpdateAvailable:
        // The user's choice replaces the frequency before the schedule is written below.
        FFrequency = FHooks.ShowUpdate(reply.Text, FFrequency);
        store = true;
        break;
    }
    if (store) {
        // A schedule that cannot be written is told only after a manual check, and Done is still
        // emitted.
        try {
            WriteUpdateSchedule(FKey, today, FFrequency, FDoubleInterval);
        } catch (const std::exception &e) {
            if (FManual)
                MessageDlg(QStringLiteral("An error was encountered checking for updates: \r\n\r\n") +
                               QString::fromUtf8(e.what()),
                           TMsgDlgType::mtError, mbOK);
        }
    }
    emit Done(reply.Outcome);
}

} // namespace vtl
