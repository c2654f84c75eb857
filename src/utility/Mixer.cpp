/*
 * Reads and sets the volume and mute state of the default PulseAudio output on a scale of 0 to
 * 65535. Each request connects if needed, looks up the default sink afresh and runs the main loop
 * until the answer has come; the callbacks leave their results in FDefaultSink and FSink, where
 * ReadSink picks them up. Failures surface as EError, except in Available, which answers false.
 * Callers reach one shared mixer through GetAudioMixer, and SetAudioMixer can put another in its
 * place.
 */
#include "utility/Mixer.h"

#include "utility/Rounding.h"
#include "utility/Routine.h"

#include <QElapsedTimer>
#include <QString>

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace vtl {

namespace {

// Top of the mixer's own scale; the server's normal volume is PA_VOLUME_NORM, which is one higher,
// hence the two conversions below.
constexpr int kFullScale = 65535;
// About 32 steps lead from silence to full volume.
constexpr int kStep = 2048;
// How long one request may wait for the sound server.
constexpr int kTimeoutMs = 3000;

int ClampVolume(int value)
{
    return std::clamp(value, 0, kFullScale);
}

// Being noreturn, it lets callers carry on after a failed check without a return of their own.
[[noreturn]] void NotAvailable()
{
    throw EError(QStringLiteral("Volume control is not available."));
}

// One connection to the sound server, driven by a private main loop that runs only while a request
// waits for its answer.
class TServerMixer : public Tmixer
{
public:
    TServerMixer() = default;
    ~TServerMixer() override { Disconnect(); }
    // The object owns its loop and context and hands its own address to the callbacks, so it must
    // not be copied.
    TServerMixer(const TServerMixer &) = delete;
    TServerMixer &operator=(const TServerMixer &) = delete;

    bool GetMute() override
    {
        TSinkState state = ReadSink();
        return state.Mute;
    }

    int GetVolume() override
    {
        TSinkState state = ReadSink();
        return ServerToMixerVolume(state.Volume);
    }

    // The sink is read first for its name and its number of channels. Every channel gets the same
    // volume, so a difference between left and right is evened out.
    void SetVolume(int value) override
    {
        TSinkState state = ReadSink();
        pa_cvolume volume;
        pa_cvolume_set(&volume, state.Channels, MixerToServerVolume(ClampVolume(value)));
        const QByteArray name = state.Name;
        Wait(pa_context_set_sink_volume_by_name(FContext, name.constData(), &volume, &TServerMixer::OnSuccess,
                                                this));
    }

    void SetMute(bool on) override
    {
        TSinkState state = ReadSink();
        const QByteArray name = state.Name;
        Wait(pa_context_set_sink_mute_by_name(FContext, name.constData(), on ? 1 : 0,
                                              &TServerMixer::OnSuccess, this));
    }

    // Tells only whether the server can be reached; a missing default sink shows up in the
    // requests themselves.
    bool Available() override { return Connect(); }

private:
    struct TSinkState
    {
        QByteArray Name;
        unsigned Volume = 0;
        uint8_t Channels = 2;
        bool Mute = false;
        bool Found = false;
    };

    // Keeps a connection that is ready and otherwise builds a new one from scratch, which is how
    // the mixer recovers after the server has gone away. Every failing way out goes through
    // Disconnect, so no half-made loop or context remains.
    bool Connect()
    {
        if (FContext && pa_context_get_state(FContext) == PA_CONTEXT_READY)
            return true;
        Disconnect();
        FLoop = pa_mainloop_new();
        if (!FLoop)
            return false;
        FContext = pa_context_new(pa_mainloop_get_api(FLoop), "Vantelo");
        // Never start a sound server of our own: without one there is no volume to control.
        if (!FContext || pa_context_connect(FContext, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            Disconnect();
            return false;
        }
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(FContext);
            if (state == PA_CONTEXT_READY)
                return true;
            if (!PA_CONTEXT_IS_GOOD(state) || clock.elapsed() > kTimeoutMs)
                break;
            if (pa_mainloop_iterate(FLoop, 0, nullptr) < 0)
                break;
            // The pass above handles what is already waiting. Blocking is right only if the state
            // has not moved: once it is ready, there may be no further event to wake the loop.
            if (pa_context_get_state(FContext) == state)
                pa_mainloop_iterate(FLoop, 1, nullptr);
        }
        Disconnect();
        return false;
    }

    // The context works on the loop's API, so it has to go before the loop is freed. Clearing both
    // pointers makes a second call harmless.
    void Disconnect()
    {
        if (FContext) {
            pa_context_disconnect(FContext);
            pa_context_unref(FContext);
            FContext = nullptr;
        }
        if (FLoop) {
            pa_mainloop_free(FLoop);
            FLoop = nullptr;
        }
    }

    // Runs the loop until the request has ended; raises when it cannot be made or does not end.
    void Wait(pa_operation *operation)
    {
        // The request could not even be issued, so there is nothing to release.
        if (!operation)
            NotAvailable();
        QElapsedTimer clock;
        clock.start();
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
            if (clock.elapsed() > kTimeoutMs || pa_mainloop_iterate(FLoop, 0, nullptr) < 0) {
                pa_operation_cancel(operation);
                break;
            }
            // Checked again, because the pass above may already have brought the answer, and a
            // blocking pass would then wait for an event that need not come.
            if (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
                pa_mainloop_iterate(FLoop, 1, nullptr);
        }
        // The state is read before the reference is given up, and the reference is given up before
        // raising, so it is released on both ways out.
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        pa_operation_unref(operation);
        if (!done)
            NotAvailable();
    }

    // Asks in two steps, first for the name of the default sink and then for that sink's data.
    // Doing so for every request follows the user when the default output changes.
    TSinkState ReadSink()
    {
        if (!Connect())
            NotAvailable();
        // Both results are emptied before their request, so an answer left from an earlier call
        // cannot pass for a new one.
        FDefaultSink.clear();
        Wait(pa_context_get_server_info(FContext, &TServerMixer::OnServerInfo, this));
        FSink = TSinkState{};
        if (FDefaultSink.isEmpty())
            NotAvailable();
        Wait(pa_context_get_sink_info_by_name(FContext, FDefaultSink.constData(), &TServerMixer::OnSinkInfo,
                                              this));
        if (!FSink.Found)
            NotAvailable();
        return FSink;
    }

    // The server's data is valid only during the callback, so the name is copied.
    static void OnServerInfo(pa_context *, const pa_server_info *info, void *userdata)
    {
        auto *self = static_cast<TServerMixer *>(userdata);
        if (info && info->default_sink_name)
            self->FDefaultSink = QByteArray(info->default_sink_name);
    }

    static void OnSinkInfo(pa_context *, const pa_sink_info *info, int eol, void *userdata)
    {
        auto *self = static_cast<TServerMixer *>(userdata);
        // The library calls once with the sink's data and once more with eol set and no data; the
        // closing call must leave FSink alone.
        if (eol != 0 || !info)
            return;
        self->FSink.Name = QByteArray(info->name);
        // The channels are averaged into the one number the mixer reports.
        self->FSink.Volume = pa_cvolume_avg(&info->volume);
        self->FSink.Channels = info->volume.channels > 0 ? info->volume.channels : 2;
        self->FSink.Mute = info->mute != 0;
        self->FSink.Found = true;
    }

    // Nothing to store here: Wait sees the end of the request from the operation's state.
    static void OnSuccess(pa_context *, int, void *) {}

    pa_mainloop *FLoop = nullptr;
    pa_context *FContext = nullptr;
    QByteArray FDefaultSink;
    TSinkState FSink;
};

std::unique_ptr<Tmixer> &GlobalMixer()
{
    static std::unique_ptr<Tmixer> mixer;
    return mixer;
}

} // namespace

unsigned MixerToServerVolume(int value)
{
    return static_cast<unsigned>(
        Round(static_cast<double>(ClampVolume(value)) * PA_VOLUME_NORM / kFullScale));
}

// The server may amplify beyond its normal volume: 65536 becomes 65535, and 131072 would become
// 131070 but is cut to 65535.
int ServerToMixerVolume(unsigned volume)
{
    return ClampVolume(static_cast<int>(Round(static_cast<double>(volume) * kFullScale / PA_VOLUME_NORM)));
}

std::unique_ptr<Tmixer> CreateSoundServerMixer()
{
    return std::make_unique<TServerMixer>();
}

// The mixer is made on first use. The reference holds only until SetAudioMixer replaces the
// object.
Tmixer &GetAudioMixer()
{
    auto &mixer = GlobalMixer();
    if (!mixer)
        mixer = CreateSoundServerMixer();
    return *mixer;
}

// Passing an empty pointer drops the current mixer, and the next GetAudioMixer makes a sound
// server mixer again.
void SetAudioMixer(std::unique_ptr<Tmixer> mixer)
{
    GlobalMixer() = std::move(mixer);
}

void VolumeDown(Tmixer &mixer)
{
    mixer.SetVolume(ClampVolume(mixer.GetVolume() - kStep));
}

// Near the top the step is cut short: 64000 + 2048 gives 66048, which is set as 65535.
void VolumeUp(Tmixer &mixer)
{
    mixer.SetVolume(ClampVolume(mixer.GetVolume() + kStep));
}

} // namespace vtl
