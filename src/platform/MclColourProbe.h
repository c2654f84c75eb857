// A clip's colours read from its file on a worker thread, so that a window never waits on a slow file
// for them.
#pragma once

#include "platform/MclFileProbe.h"
#include "platform/MclPicture.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vtl {

class TMclColourProbe
{
public:
    // Starts reading FileName; Done is called once on the worker when the answer is there.
    TMclColourProbe(const QString &FileName, std::function<void()> Done);
    // Never waits for the worker: its reads are stopped, and one that sits in a read ends by itself.
    ~TMclColourProbe();
    TMclColourProbe(const TMclColourProbe &) = delete;
    TMclColourProbe &operator=(const TMclColourProbe &) = delete;

    // Whether the worker has answered.
    [[nodiscard]] bool Known() const;
    // The clip's colours once known; the colours of an untagged clip when its file cannot be read.
    [[nodiscard]] TMclClipColours Colours() const;
    // The file was read and has a video stream.
    [[nodiscard]] bool Readable() const;
    // The file was read and its pictures are indices into a palette.
    [[nodiscard]] bool Paletted() const;
    // The file was read and its video gives no picture to show.
    [[nodiscard]] bool NoPicture() const;
    // The video track the players show (the stream the renders take), once known; else the first.
    [[nodiscard]] int VideoTrack() const;

private:
    TMclFileProbe<std::optional<TMclClipFacts>> FProbe;
};

} // namespace vtl
