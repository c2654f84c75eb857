// The file a conversion writes: made under a name of its own beside the target, filled through one
// muxer, and given the target's name only once it is complete, so that a failed run (or a source that
// is the target itself) never leaves a half-written file under the target's name. Also the failure that
// ends a conversion with an error number, and the encoder loop every conversion shares.
#pragma once

#include "platform/FileDescriptor.h"
#include "platform/MclStreams.h"

#include <QString>
#include <vector>

struct AVDictionary;
struct AVRational;

namespace vtl {

// A failure that ends the conversion with an error number.
struct TMclFailure
{
    int Code;
    QString Text;
};

// A new frame or packet; throw TMclFailure when there is no memory.
[[nodiscard]] TMclFrame MclNewFrame();
[[nodiscard]] TMclPacket MclNewPacket();

// Sends Frame (null: the end) to the encoder of Context and appends the packets it gives.
void MclEncodeInto(AVCodecContext *Context, const AVFrame *Frame, std::vector<TMclPacket> &Packets);

// What happens to a file of the target's name when the conversion fails.
enum class TMclFailedTarget
{
    Keep,
    Remove // an older file would pass for the output
};

class TMclOutputFile
{
public:
    // Target: the resolved path the finished file takes. ShownName: the name messages give. WriteText:
    // the message of a failed write, "%1" the shown name and "%2" the reason.
    TMclOutputFile(QString Target, QString ShownName, QString WriteText, TMclFailedTarget Failed);
    ~TMclOutputFile();
    TMclOutputFile(const TMclOutputFile &) = delete;
    TMclOutputFile &operator=(const TMclOutputFile &) = delete;

    // Clears the part files a killed run left beside the target, makes a new one and the muxer's context
    // for it; throws TMclFailure. MissingText: the message when FFmpeg has no such muxer, "%1" its name.
    void Create(const QString &Muxer, const QString &MissingText);
    // Opens the file (for muxers that write one) and writes the header with Options; throws TMclFailure.
    void Open(AVDictionary **Options);
    // Writes an encoded packet of Stream, its times in TimeBase; throws TMclFailure.
    void Write(AVPacket *Packet, AVRational TimeBase, AVStream *Stream);
    // Writes the trailer, closes the file and gives it the target's name; throws TMclFailure.
    void Finish();
    // Closes the file; removes it when it was not finished.
    void Close();
    // The failure must not touch the file of the target's name.
    void KeepTarget() { FFailed = TMclFailedTarget::Keep; }

    [[nodiscard]] AVFormatContext *Context() const { return FContext; }
    [[nodiscard]] const QString &Target() const { return FTarget; }
    [[nodiscard]] const QString &PartName() const { return FPartName; }

private:
    [[nodiscard]] TMclFailure WriteFailure(const QString &Why) const;

    QString FTarget;
    QString FShownName;
    QString FWriteText;
    TMclFailedTarget FFailed;
    QString FPartName;
    TFileDescriptor FPartLock;
    AVFormatContext *FContext = nullptr;
    bool FFileOpen = false;
    bool FFinished = false;
};

} // namespace vtl
