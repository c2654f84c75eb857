/*
 * Records the default sound input into a WAV file through a Qt capture session. StartRecording
 * attaches a fresh input, gives the recorder its format and file and starts it; StopRecording
 * waits until the recorder reports that it has stopped, then lets the input go. Failures that Qt
 * reports by signal collect in TParts::Error, which both methods read to decide on success, so
 * each start clears it first.
 */
#include "output/widgets/SoundRecorder.h"

#include "utility/CreateWav.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QEventLoop>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QTimer>
#include <QUrl>

namespace vtl {

namespace {

// How long the end of a recording may take to be written.
constexpr int StopTimeoutMs = 10000;

} // namespace

bool SoundInputAvailable()
{
    return !QMediaDevices::audioInputs().isEmpty();
}

struct TQtSoundRecorder::TParts
{
    // Members are destroyed in reverse order, so the recorder and the input go before the session
    // they were set on.
    QMediaCaptureSession Session;
    std::unique_ptr<QAudioInput> Input;
    QMediaRecorder Recorder;
    // The latest text from errorOccurred. One that arrives during the recording is told by
    // StopRecording.
    QString Error;
};

TQtSoundRecorder::TQtSoundRecorder()
    : P(std::make_unique<TParts>())
{
    P->Session.setRecorder(&P->Recorder);
    QObject::connect(&P->Recorder, &QMediaRecorder::errorOccurred, &P->Recorder,
                     [this](QMediaRecorder::Error, const QString &text) { P->Error = text; });
}

TQtSoundRecorder::~TQtSoundRecorder()
{
    // Error is destroyed before Recorder, so a report sent while the recorder shuts down would
    // write into a dead string.
    QObject::disconnect(&P->Recorder, nullptr, &P->Recorder, nullptr);
    if (P->Recorder.recorderState() != QMediaRecorder::StoppedState)
        P->Recorder.stop();
}

bool TQtSoundRecorder::StartRecording(const QString &FileName, bool Stereo, bool HighQuality, QString &Error)
{
    const TWavFormat wav = RecordingWavFormat(Stereo, HighQuality);
    // Without an input the capture session would record nothing, or fail later without a word.
    if (!SoundInputAvailable()) {
        Error = NoSoundInputText;
        return false;
    }
    P->Error.clear();
    P->Input = std::make_unique<QAudioInput>(QMediaDevices::defaultAudioInput());
    P->Session.setAudioInput(P->Input.get());
    QMediaFormat format(QMediaFormat::Wave);
    format.setAudioCodec(QMediaFormat::AudioCodec::Wave);
    P->Recorder.setMediaFormat(format);
    P->Recorder.setAudioChannelCount(wav.Channels);
    P->Recorder.setAudioSampleRate(wav.SamplesPerSecond);
    P->Recorder.setOutputLocation(QUrl::fromLocalFile(FileName));
    P->Recorder.record();
    // record() returns nothing: a failure shows only through the signal or error().
    if (!P->Error.isEmpty() || P->Recorder.error() != QMediaRecorder::NoError) {
        Error = P->Error.isEmpty() ? P->Recorder.errorString() : P->Error;
        P->Recorder.stop();
        return false;
    }
    return true;
}

bool TQtSoundRecorder::StopRecording(QString &Error)
{
    if (P->Recorder.recorderState() != QMediaRecorder::StoppedState) {
        // The recorder writes the end of its file after it has been asked to stop.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        // Connected before stop(), so that no change of state is missed. When stop() ends the
        // recording at once, quit() comes before exec() and has no effect; the state is therefore
        // tested again before the loop is entered.
        QObject::connect(&P->Recorder, &QMediaRecorder::recorderStateChanged, &wait,
                         [&wait](QMediaRecorder::RecorderState state) {
                             if (state == QMediaRecorder::StoppedState)
                                 wait.quit();
                         });
        P->Recorder.stop();
        if (P->Recorder.recorderState() != QMediaRecorder::StoppedState) {
            timeout.start(StopTimeoutMs);
            wait.exec();
        }
        // The wait ran out. The input stays attached, and another call can wait again.
        if (P->Recorder.recorderState() != QMediaRecorder::StoppedState) {
            Error = QStringLiteral("The recording did not end");
            return false;
        }
    }
    P->Session.setAudioInput(nullptr);
    P->Input.reset();
    if (!P->Error.isEmpty()) {
        Error = P->Error;
        return false;
    }
    return true;
}

bool TQtSoundRecorder::Recording() const
{
    return P->Recorder.recorderState() == QMediaRecorder::RecordingState;
}

} // namespace vtl
