// The picture size of every frame of a video stream checked against a bound before a decoder gets it,
// not only the size the stream's header states: a stream may grow after its first frames.
#pragma once

#include "platform/MclStreams.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

struct AVCodecParserContext;

namespace vtl {

class TMclFrameSizeCheck
{
public:
    // For a video stream of an open input.
    TMclFrameSizeCheck(const AVStream &Stream, TMclPictureBound Bound);
    ~TMclFrameSizeCheck();
    TMclFrameSizeCheck(const TMclFrameSizeCheck &) = delete;
    TMclFrameSizeCheck &operator=(const TMclFrameSizeCheck &) = delete;

    // Why the picture of the stream's next packet is refused, read from its headers by the codec's
    // parser; none when it is within the limit or the packet does not tell its size.
    [[nodiscard]] std::optional<QString> Refusal(const AVPacket &Packet);
    // Whether any packet so far told its picture's size (a codec whose parser reads no sizes never does).
    [[nodiscard]] bool SizesTold() const { return FSizesTold; }

private:
    struct TParserCloser
    {
        void operator()(AVCodecParserContext *Parser) const;
    };
    TMclCodec FContext;
    std::unique_ptr<AVCodecParserContext, TParserCloser> FParser;
    TMclPictureBound FBound;
    bool FSizesTold = false;
};

// Why a decoder's failure was the refusal of a picture larger than MclMaxVideoPixels (it keeps no size
// then); none for any other failure.
[[nodiscard]] std::optional<QString> MclDecoderSizeRefusal(const AVCodecContext &Decoder, int Err);

} // namespace vtl
