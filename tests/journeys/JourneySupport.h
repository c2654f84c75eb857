// The journeys' surroundings: a display of their own (Xvfb with openbox), an optional sound server
// with one null output, private homes, the real programs started as child processes, xdotool for the
// user's keys and clicks, screen grabs read into QImages, and counting of pixels in them. Every wait
// polls a condition until a deadline and answers whether it held; every process started here ends
// in TearDown.
#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct xcb_connection_t;

namespace vtl::journey {

// The programs a journey starts.
enum class TJourneyProgram
{
    Vantelo,
    VanteloViewer,
    VanteloDemo
};

// The program's file: the one this build made, or with VTL_JOURNEY_PROGRAMS set to another build
// folder (a Release build's), that build's.
[[nodiscard]] QString JourneyProgramPath(TJourneyProgram program);

// Whether the programs find an audio device: a private PulseAudio server with one null output, or no
// sound server at all.
enum class TSoundDevice
{
    None,
    NullOutput
};

// A box that may come up on the way, and the keys a user answers it with.
struct TBoxAnswer
{
    QString TitlePattern;
    QString Keys;
};

// How long a program may take from Alt+F4 to its end when nothing holds it: the window closes and no
// exit waits for a read or a backend that does not answer. The bound has the room a sanitised build
// on a busy machine needs to end (its exit alone took from one to over ten seconds beside 16 busy loops); the
// stalls the journeys set last far longer, so a close that waited for one still fails. How fast a close is
// belongs to the benchmarks.
constexpr int CloseBoundMs = 30000;
// How long a program's window may take to come (or a step of its start: a dialog, a window settling),
// with the room a sanitised build needs beside 16 busy loops and other journeys. A program that does not
// start still fails; only waits that must see something use it, never a probe for a window that may not come.
constexpr int ProgramWindowMs = 90000;
// How long each read of a slow mount takes in the journeys: far beyond the close's bound.
constexpr int SlowReadMs = 120000;

// The registry key path of the authoring program's settings (which the player reads too).
inline const QString VanteloSettingsKey = QStringLiteral("SOFTWARE\\Morvik\\DVD Vantelo");

// A program started by a journey, with everything it wrote to its standard output and error.
class TJourneyProcess
{
public:
    TJourneyProcess(QString name, const QString &program, const QStringList &arguments,
                    const QProcessEnvironment &environment, const QString &workingFolder);
    ~TJourneyProcess();
    TJourneyProcess(const TJourneyProcess &) = delete;
    TJourneyProcess &operator=(const TJourneyProcess &) = delete;

    [[nodiscard]] bool Started() const { return FStarted; }
    [[nodiscard]] bool Running();
    // Its exit code (-1 while it runs or after a crash).
    [[nodiscard]] int ExitCode();
    [[nodiscard]] bool Crashed();
    [[nodiscard]] qint64 Pid() const { return FProcess.processId(); }
    // What it wrote so far (standard output and error together).
    [[nodiscard]] QString Output();
    // Waits up to ms for it to end by itself.
    [[nodiscard]] bool WaitForExit(int ms);
    // Asks it to end, then kills it.
    void Stop();
    [[nodiscard]] const QString &Name() const { return FName; }
    QProcess &Process() { return FProcess; }

private:
    void Collect();

    QString FName;
    QProcess FProcess;
    QByteArray FOutput;
    bool FStarted = false;
};

// Polls condition every pollMs (letting Qt look at the child processes) until it holds or ms have
// passed; whether it held.
[[nodiscard]] bool WaitUntil(const std::function<bool()> &condition, int ms, int pollMs = 100);

// The counting of pixels in grabs.
// Whether a pixel lies within tolerance of colour in every channel.
[[nodiscard]] bool NearColour(QRgb pixel, const QColor &colour, int tolerance);
// How many pixels of the area (clipped to the image) match.
[[nodiscard]] int CountPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &match);
// How many pixels of the area lie within tolerance of colour.
[[nodiscard]] int CountColour(const QImage &image, const QRect &area, const QColor &colour,
                              int tolerance = 40);
// The smallest rectangle of the area holding every pixel within tolerance of colour; empty when none.
[[nodiscard]] QRect ColourBounds(const QImage &image, const QRect &area, const QColor &colour,
                                 int tolerance = 40);
// The share (0 to 1) of the area's pixels that differ between two grabs by more than tolerance in a
// channel.
[[nodiscard]] double ChangedShare(const QImage &a, const QImage &b, const QRect &area, int tolerance = 24);
// The smallest rectangle of the area holding every pixel that differs between two grabs by more than
// tolerance in a channel; empty when none does.
[[nodiscard]] QRect ChangedBounds(const QImage &a, const QImage &b, const QRect &area, int tolerance = 24);
// The mean colour of the area.
[[nodiscard]] QColor MeanColour(const QImage &image, const QRect &area);
// "r,g,b" of a colour, for messages.
[[nodiscard]] std::string ColourText(const QColor &colour);

// The fixture of every journey.
class JourneyTest : public ::testing::Test
{
protected:
    static constexpr QSize ScreenSize{1600, 1000};

    void SetUp() override;
    void TearDown() override;

    // ---- Folders ----
    // Absolute path of name inside the journey's scratch folder (its parent folder is made).
    [[nodiscard]] QString Path(const QString &name) const;
    // The private home of the programs (HOME; the XDG folders lie below it).
    [[nodiscard]] QString Home() const;
    // The programs' settings store, $XDG_CONFIG_HOME/vantelo/registry.ini.
    [[nodiscard]] QString RegistryFile() const;
    // Where the journey's grabs are kept for looking at after the run.
    [[nodiscard]] QString GrabFolder() const { return FGrabFolder; }

    // ---- Settings ----
    // Stores a registry value for the programs (before they start), under key.
    void WriteSetting(const QString &name, const QString &value, const QString &key = VanteloSettingsKey);
    // Stores the settings of a user who switched the usage tips off (Options) with this version: no tip
    // comes up in front of what a journey watches.
    void WriteUsageTipsOff();

    // ---- Display and sound ----
    // ":N", the journey's own X display.
    [[nodiscard]] QString Display() const { return FDisplay; }
    // Starts the private sound server with its null output; false (with a failure) when it cannot.
    [[nodiscard]] bool StartSoundServer();
    [[nodiscard]] TSoundDevice SoundDevice() const { return FSoundDevice; }
    // pactl run against the journey's sound server; its output.
    [[nodiscard]] QString Pactl(const QStringList &arguments);

    // ---- Programs ----
    // The environment of every program started: the journey's display (xcb), homes and sound.
    [[nodiscard]] QProcessEnvironment ProgramEnvironment() const;
    // Starts a program of the project with arguments; the journey owns it and ends it in TearDown.
    TJourneyProcess &StartProgram(TJourneyProgram program, const QStringList &arguments);
    // The same with environment in place of ProgramEnvironment() (which it usually extends).
    TJourneyProcess &StartProgram(TJourneyProgram program, const QStringList &arguments,
                                  const QProcessEnvironment &environment);
    // The environment of a program whose media backend never finishes its first start: the scan of its
    // plugins (a new user's, none cached yet) is held for as long as the program lives.
    [[nodiscard]] QProcessEnvironment HeldMediaBackendEnvironment();
    // A clip of seconds of ffmpeg's moving test picture of size ("640x360") in H.264, made as file; false
    // (with a failure) when ffmpeg did not make it.
    [[nodiscard]] bool MakeMovingClip(const QString &file, const char *size, int seconds);
    // How one file's reads answer in a program started behind a slow or stalled mount (a library
    // preloaded into the program).
    struct TStalledReads
    {
        QString File;
        // How long each read takes; negative: it never ends.
        int ReadMs = -1;
        // Made when the first read starts to wait, for the journey to see.
        QString Report;
        // Only the reads of threads other than the program's main thread wait.
        bool WorkersOnly = false;
    };
    // Starts a program of the project as StartProgram does, the file's reads answering as Reads says.
    TJourneyProcess &StartProgramBehindMount(TJourneyProgram program, const QStringList &arguments,
                                             const TStalledReads &Reads);
    // Starts Vantelo on a project file and waits until its main window, titled after the project, has
    // drawn everything (nothing changes in it for a second); the window's id, empty when it did not come.
    // editor is the program started.
    [[nodiscard]] QString StartEditorOn(const QString &project, const QString &title,
                                        TJourneyProcess *&editor);
    // Presses Alt+F4 in window and waits up to ms for program to end: the milliseconds from Alt+F4 to its
    // end, -1 when it still runs (it ends in TearDown) or the keys could not be sent.
    [[nodiscard]] qint64 CloseWithAltF4(TJourneyProcess &program, const QString &window, int ms);
    // Starts any other program (a tool) the same way.
    TJourneyProcess &StartTool(const QString &program, const QStringList &arguments);
    // Runs a tool to its end (at most ms) with the programs' environment; its exit code (-1 when it
    // did not end or start) and output.
    int RunTool(const QString &program, const QStringList &arguments, QString *output = nullptr,
                int ms = 20000);

    // ---- xdotool ----
    // The X windows whose title matches the pattern (a regular expression), visible ones only.
    [[nodiscard]] QStringList FindWindows(const QString &titlePattern);
    // Waits up to ms for a visible window whose title matches; its id, or empty.
    [[nodiscard]] QString WaitForWindow(const QString &titlePattern, int ms);
    // The same, answering the boxes that come up meanwhile (a usage tip, a warning) with their keys.
    [[nodiscard]] QString WaitForWindow(const QString &titlePattern, int ms,
                                        const QList<TBoxAnswer> &answers);
    // A window's title.
    [[nodiscard]] QString WindowTitle(const QString &window);
    // A window's place and size on the screen.
    [[nodiscard]] QRect WindowGeometry(const QString &window);
    // A point of a window on the screen: offset from its top left corner, a negative coordinate
    // counting from its right or bottom edge (-1 the last pixel), so that buttons in a corner stay
    // found whatever the window's size. A null point when the window is not there.
    [[nodiscard]] QPoint WindowPoint(const QString &window, QPoint offset);
    // Clicks at WindowPoint(window, offset).
    bool ClickInWindow(const QString &window, QPoint offset, int button = 1);
    // Waits up to ms for a window whose title matches and presses keys in it (answering a box as a
    // user does); whether it was there and took the keys.
    bool AnswerWindow(const QString &titlePattern, const QString &keys, int ms);
    // Gives a window the focus (and raises it).
    bool ActivateWindow(const QString &window);
    // Presses keys ("Right", "ctrl+s", "p") in the focused window, or in the one given after giving
    // it the focus.
    bool Key(const QString &keys, const QString &window = QString());
    // Types text into the focused window.
    bool TypeText(const QString &text);
    bool MouseMove(QPoint at);
    // Clicks a mouse button (1 left, 2 middle, 3 right) at a screen position.
    bool Click(QPoint at, int button = 1);
    bool DoubleClick(QPoint at);
    // Presses the left button at from, moves through a few steps to to and releases it there, as a
    // user drags.
    bool Drag(QPoint from, QPoint to);

    // ---- Screen ----
    // The whole screen as the X server holds it (the root window's pixels); a null image when it
    // cannot be read.
    [[nodiscard]] QImage GrabScreen();
    // Keeps a grab as GrabFolder()/NN-name.png; its path.
    QString KeepGrab(const QImage &image, const QString &name);
    // Keeps a grab of a watched show when its look (a name for what it shows) differs from lastLook,
    // which then becomes that look: the first grab of every new look is kept.
    void KeepNewLook(const QImage &image, const QString &look, QString &lastLook);

    // ---- Waits ----
    // Grabs the screen until a grab satisfies condition or ms have passed; that grab, or a null image.
    [[nodiscard]] QImage WaitForGrab(const std::function<bool(const QImage &)> &condition, int ms);
    // Grabs until the screen holds still: two grabs stillMs apart with (almost) nothing changed in
    // area. The later grab, or a null image when the screen kept changing for ms.
    [[nodiscard]] QImage WaitForStillScreen(const QRect &area, int stillMs, int ms);
    // Opens Frame Properties (Alt+Return) over the authoring program's main window and steps with
    // Ctrl+Tab to page (0 the first), each page waited for: the dialog's id and the still grab of that
    // page (kept as pageName). A failure when a step does not come.
    void OpenFrameProperties(const QString &window, int page, const QString &pageName, QString &dialog,
                             QImage &shown);
    // The same for Slideshow Properties (Shift+Alt+Return).
    void OpenSlideshowProperties(const QString &window, int page, const QString &pageName, QString &dialog,
                                 QImage &shown);
    // Seconds since the journey started.
    [[nodiscard]] double Elapsed() const { return double(FClock.elapsed()) / 1000.0; }

    // Everything the programs and servers wrote, for failure messages.
    [[nodiscard]] std::string ProgramOutputs();

private:
    // Opens a properties dialog titled title with keys over window and steps to page.
    void OpenPropertiesPage(const QString &window, const QString &keys, const QString &title, int page,
                            const QString &pageName, QString &dialog, QImage &shown);
    bool StartDisplay();
    bool TryStartDisplay(std::string &why);
    bool StartWindowManager();
    void WriteDefaultSettings();

    QTemporaryDir FScratch;
    xcb_connection_t *FConnection = nullptr;
    QString FGrabFolder;
    int FGrabCount = 0;
    QString FDisplay;
    TSoundDevice FSoundDevice = TSoundDevice::None;
    QString FSoundSocket;
    std::unique_ptr<TJourneyProcess> FDisplayServer;
    std::unique_ptr<TJourneyProcess> FWindowManager;
    std::unique_ptr<TJourneyProcess> FSoundServer;
    std::vector<std::unique_ptr<TJourneyProcess>> FPrograms;
    QMap<QString, QMap<QString, QString>> FSettings;
    QElapsedTimer FClock;
};

} // namespace vtl::journey
