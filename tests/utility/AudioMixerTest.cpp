#include "utility/AudioMixer.h"

#include "utility/QRoutine.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vtl;

namespace {

// A mixer that keeps its values, clamped as the real one does.
class FakeMixer : public Tmixer
{
public:
    bool GetMute() override { return Mute; }
    int GetVolume() override { return Volume; }
    void SetVolume(int value) override { Volume = std::clamp(value, 0, 65535); }
    void SetMute(bool on) override { Mute = on; }
    bool Available() override { return true; }

    int Volume = 0;
    bool Mute = false;
};

} // namespace

TEST(AudioMixer, VolumeStepsClampAtTheEnds)
{
    struct Case
    {
        int Start;
        bool Up;
        int Result;
    };
    const Case cases[] = {{64000, true, 65535},  {1000, false, 0},     {32768, true, 34816},
                          {32768, false, 30720}, {65535, true, 65535}, {0, false, 0}};
    for (const Case &c : cases) {
        FakeMixer mixer;
        mixer.Volume = c.Start;
        if (c.Up)
            VolumeUp(mixer);
        else
            VolumeDown(mixer);
        EXPECT_EQ(mixer.Volume, c.Result) << c.Start;
    }
}

TEST(AudioMixer, ScaleConversionRoundTrips)
{
    EXPECT_EQ(MixerToServerVolume(0), 0u);
    EXPECT_EQ(MixerToServerVolume(65535), 0x10000u);
    EXPECT_EQ(MixerToServerVolume(-5), 0u);
    EXPECT_EQ(MixerToServerVolume(70000), 0x10000u);
    EXPECT_EQ(ServerToMixerVolume(0x10000u), 65535);
    EXPECT_EQ(ServerToMixerVolume(0x20000u), 65535); // above full volume on the server
    for (int v : {0, 1, 2048, 32768, 40000, 65534, 65535})
        EXPECT_EQ(ServerToMixerVolume(MixerToServerVolume(v)), v) << v;
}

TEST(AudioMixer, GlobalMixerCanBeReplaced)
{
    auto fake = std::make_unique<FakeMixer>();
    FakeMixer *raw = fake.get();
    SetAudioMixer(std::move(fake));
    EXPECT_EQ(&GetAudioMixer(), raw);
    GetAudioMixer().SetMute(true);
    EXPECT_TRUE(raw->Mute);
    SetAudioMixer(nullptr);
}

TEST(AudioMixer, WithoutSoundServerReportsNotAvailable)
{
    // The tests' private runtime folder holds no sound server socket; make sure no server is named either.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/vantelo-test-socket");
    auto mixer = CreateSoundServerMixer();
    EXPECT_FALSE(mixer->Available());
    try {
        (void)mixer->GetVolume();
        ADD_FAILURE() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "Volume control is not available.");
    }
    EXPECT_THROW(mixer->SetMute(true), EError);
    EXPECT_THROW(VolumeUp(*mixer), EError);
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}
