// Message box requests and the question hosts that code below the windows asks through. Every message
// box of the programs goes through one replaceable handler: the windows layer installs one that shows a
// real box, tests install scripted answers. Without a handler the text goes to the log output and the
// box counts as not answered. The windows' own box routines are in utility/widgets/MessageBoxes.h.
#pragma once

#include <QFlags>
#include <QString>
#include <cstdint>
#include <functional>

namespace vtl {

enum class TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

enum TMsgDlgBtn : unsigned
{
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
    mbClose = 0x800,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// Modal results.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;
constexpr int mrAbort = 3;
constexpr int mrRetry = 4;
constexpr int mrIgnore = 5;
constexpr int mrYes = 6;
constexpr int mrNo = 7;
constexpr int mrAll = 8;
constexpr int mrNoToAll = 9;
constexpr int mrYesToAll = 10;
constexpr int mrClose = 11;

struct TMessageRequest
{
    QString Caption; // empty: the running program's title (DefaultMessageCaption)
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    int HelpContext = 0;
    int DefaultResult = mrNone; // mrNone: the box's own default button
    // A check box under the text ("Don't show this message again"): shown when CheckCaption is not
    // empty; CheckBoxState holds its state before and receives it after (nullptr: no check box).
    QString CheckCaption;
    bool *CheckBoxState = nullptr;
};

// The caption of a box that names none: the authoring program's title (ProgramTitle) unless the running
// program named its own at its start (the player's "VTL Viewer").
[[nodiscard]] QString DefaultMessageCaption();
void SetDefaultMessageCaption(const QString &caption);

// Shows the box and gives the modal result of the button pressed (mrNone when not answered).
using TMessageHandler = std::function<int(const TMessageRequest &)>;

// Installs the handler for the whole program and gives back the one it replaces.
TMessageHandler SetMessageHandler(TMessageHandler handler);

int ShowMessageRequest(const TMessageRequest &request);
// How many boxes were asked for since the program started: a step that failed can tell whether the
// user has been told already, so that one failure shows one box.
[[nodiscard]] std::uint64_t MessageBoxesShown();

struct TMessageCheckOptions
{
    QString Caption;
    QString Text;
    TMsgDlgType Type = TMsgDlgType::mtInformation;
    QString CheckCaption; // empty: "Don't show this message again"
    int HelpContext = 0;
    int DefaultResult = mrNone;
    TMsgDlgButtons Buttons = mbOK;
};

// The request of a box with a check box ("Don't show this message again" when the options name no
// caption) whose state checked holds before and receives after.
[[nodiscard]] TMessageRequest CheckBoxRequest(const TMessageCheckOptions &options, bool &checked);

// What a core has to tell or ask the user goes to the host of the window that runs it; a core never
// shows a box itself. The base has no window: the text goes to the log and every question takes the
// request's default answer (mrNone when it has none), so that a core runs headless without a box.
class TQuestionHost
{
public:
    virtual ~TQuestionHost() = default;
    // Puts the request to the user and gives the button pressed (mrNone when not answered).
    virtual int AskUser(const TMessageRequest &request);
    int Ask(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
    // As MessageDlgDontShowAgain, through this host.
    int AskDontShowAgain(const TMessageCheckOptions &options, bool &dontShow);
};

// The host without a window.
[[nodiscard]] TQuestionHost &NoQuestionHost();

// Asks through the program's message boxes: the handler the windows install, or the tests' scripted
// answers. The windows' hosts ask through it.
class TMessageBoxHost : public TQuestionHost
{
public:
    int AskUser(const TMessageRequest &request) override;
};
[[nodiscard]] TQuestionHost &MessageBoxHost();

// Installs a handler for one scope (tests) and restores the previous one on leaving it.
class TScopedMessageHandler
{
public:
    explicit TScopedMessageHandler(TMessageHandler handler)
        : FPrevious(SetMessageHandler(std::move(handler)))
    {}
    ~TScopedMessageHandler() { SetMessageHandler(std::move(FPrevious)); }
    TScopedMessageHandler(const TScopedMessageHandler &) = delete;
    TScopedMessageHandler &operator=(const TScopedMessageHandler &) = delete;

private:
    TMessageHandler FPrevious;
};

} // namespace vtl
