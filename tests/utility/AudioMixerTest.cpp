/*
 * Checks volume stepping, scale conversion and the replaceable global mixer against a fake that
 * needs no sound hardware, then the real sound server mixer. The real one is run twice: with an
 * address that leads nowhere, and with a private server that has a null output. Both of those
 * tests steer it through PULSE_SERVER, which has to be set before the mixer is created and is put
 * back at the end.
 */
#include "utility/Mixer.h"

#include "SoundServer.h"
#include "utility/Routine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

using namespace vtl;
using namespace vtl::test;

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

TEST(Mixer, VolumeStepsClampAtTheEnds)
{
    struct Case
    {
        int Start;
        bool Up;
        int Result;
    };
    // One step is 2048: 32768 goes to 34816 or 30720. From 64000 a step would reach 66048 and from
    // 1000 it would reach -1048, so both stop at the ends.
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

TEST(Mixer, ScaleConversionRoundTrips)
{
    EXPECT_EQ(MixerToServerVolume(0), 0u);
    EXPECT_EQ(MixerToServerVolume(65535), 0x10000u);
    EXPECT_EQ(MixerToServerVolume(-5), 0u);
    EXPECT_EQ(MixerToServerVolume(70000), 0x10000u);
    EXPECT_EQ(ServerToMixerVolume(0x10000u), 65535);
    EXPECT_EQ(ServerToMixerVolume(0x20000u), 65535); // above full volume on the server
    // The mixer scale ends at 65535 and the server's at 65536, so rounding could shift a value by
    // one. The ends and their neighbours 1 and 65534 would show that first.
    for (int v : {0, 1, 2048, 32768, 40000, 65534, 65535})
        EXPECT_EQ(ServerToMixerVolume(MixerToServerVolume(v)), v) << v;
}

TEST(Mixer, GlobalMixerCanBeReplaced)
{
    auto fake = std::make_unique<FakeMixer>();
    // Taken before the move, which leaves fake empty; it is the test's only way to look at the
    // mixer it handed over.
    FakeMixer *raw = fake.get();
    SetAudioMixer(std::move(fake));
    EXPECT_EQ(&GetAudioMixer(), raw);
    GetAudioMixer().SetMute(true);
    EXPECT_TRUE(raw->Mute);
    // Takes the fake out again, so that later tests in this process do not get it.
    SetAudioMixer(nullptr);
}

TEST(Mixer, WithoutSoundServerReportsNotAvailable)
{
    // The tests' private runtime folder holds no sound server socket; make sure no server is named either.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/vantelo-test-socket");
    auto mixer = CreateSoundServerMixer();
    EXPECT_FALSE(mixer->Available());
    // Caught by hand because the message is checked as well as the type.
    try {
        (void)mixer->GetVolume();
        ADD_FAILURE() << "no error";
    } catch (const EError &e) {
        EXPECT_EQ(e.Message(), "Volume control is not available.");
    }
    EXPECT_THROW(mixer->SetMute(true), EError);
    EXPECT_THROW(VolumeUp(*mixer), EError);
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed rather than set to an empty text.
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
}

TEST(Mixer, SoundServerVolumeAndMute)
{
    // Declared first, so the server outlives the mixers that connect to it.
    PrivateSoundServer server;
    if (!server.Running())
        GTEST_SKIP() << "no private sound server: " << server.Output().toStdString();
    const QByteArray previous = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", server.Address().toUtf8());
    {
        // The inner scope closes the connection before the variable is restored and the server is
        // stopped.
        auto mixer = CreateSoundServerMixer();
        ASSERT_TRUE(mixer->Available());
        mixer->SetVolume(32768);
        EXPECT_EQ(mixer->GetVolume(), 32768);
        VolumeUp(*mixer);
        EXPECT_EQ(mixer->GetVolume(), 34816);
        mixer->SetVolume(64000);
        VolumeUp(*mixer);
        EXPECT_EQ(mixer->GetVolume(), 65535);
        mixer->SetVolume(1000);
        VolumeDown(*mixer);
        EXPECT_EQ(mixer->GetVolume(), 0);
        mixer->SetMute(true);
        EXPECT_TRUE(mixer->GetMute());
        mixer->SetMute(false);
        EXPECT_FALSE(mixer->GetMute());
        // A second connection sees what the first one set.
        mixer->SetVolume(40000);
        // A fresh mixer has no value of its own from the calls above, so 40000 must come from the
        // server.
        EXPECT_EQ(CreateSoundServerMixer()->GetVolume(), 40000);
    }
    if (previous.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", previous);
}
