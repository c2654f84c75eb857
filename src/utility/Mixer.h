// The master playback volume and mute of the computer, on a scale of 0 (silent) to 65535 (full).
// The one implementation talks to the sound server through PulseAudio's client library (PipeWire
// serves the same protocol) and controls the default output device. Where no sound server answers,
// every operation raises EError "Volume control is not available.".
#pragma once

#include <memory>

namespace vtl {

class Tmixer
{
public:
    virtual ~Tmixer() = default;
    virtual bool GetMute() = 0;
    virtual int GetVolume() = 0;
    // Values outside 0 to 65535 are clamped.
    virtual void SetVolume(int value) = 0;
    virtual void SetMute(bool on) = 0;
    // False when no sound server answers.
    [[nodiscard]] virtual bool Available() = 0;
};

// The sound server's master volume.
std::unique_ptr<Tmixer> CreateSoundServerMixer();

// The program's one mixer, made on first use and kept until the program ends.
Tmixer &GetAudioMixer();
// Replaces the program's mixer (tests); nullptr makes a new sound-server mixer at the next use.
void SetAudioMixer(std::unique_ptr<Tmixer> mixer);

// One step is 1/32 of the full scale.
void VolumeDown(Tmixer &mixer);
void VolumeUp(Tmixer &mixer);

// Between our scale and the sound server's (PA_VOLUME_NORM is full volume); halves round to even.
unsigned MixerToServerVolume(int value);
int ServerToMixerVolume(unsigned volume);

} // namespace vtl
