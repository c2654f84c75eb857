#include "platform/MclFrameSizeCheck.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace vtl {

void TMclFrameSizeCheck::TParserCloser::operator()(AVCodecParserContext *parser) const
{
    av_parser_close(parser);
}

TMclFrameSizeCheck::TMclFrameSizeCheck(const AVStream &stream, TMclPictureBound bound)
    : FContext(avcodec_alloc_context3(nullptr))
    , FParser(av_parser_init(stream.codecpar->codec_id))
    , FBound(bound)
{
    if (!FContext || !FParser || avcodec_parameters_to_context(FContext.get(), stream.codecpar) < 0) {
        FParser.reset();
        return;
    }
    // Every packet is one whole frame: the parser only reads its headers.
    FParser->flags |= PARSER_FLAG_COMPLETE_FRAMES;
}

TMclFrameSizeCheck::~TMclFrameSizeCheck() = default;

std::optional<QString> TMclFrameSizeCheck::Refusal(const AVPacket &packet)
{
    if (!FParser || packet.size <= 0)
        return std::nullopt;
    // Some parsers give the size only to a context that has none (MPEG-4 part 2): it starts each
    // packet without one.
    FContext->width = FContext->height = 0;
    FContext->coded_width = FContext->coded_height = 0;
    FParser->width = FParser->height = 0;
    uint8_t *out = nullptr;
    int outSize = 0;
    av_parser_parse2(FParser.get(), FContext.get(), &out, &outSize, packet.data, packet.size, packet.pts,
                     packet.dts, packet.pos);
    int64_t width = FParser->width;
    int64_t height = FParser->height;
    if (width <= 0 || height <= 0) {
        width = FContext->width;
        height = FContext->height;
    }
    if (width <= 0 || height <= 0)
        return std::nullopt;
    FSizesTold = true;
    return MclVideoSizeRefusal(width, height, FBound);
}

std::optional<QString> MclDecoderSizeRefusal(const AVCodecContext &decoder, int err)
{
    // A decoder refusing a picture over its max_pixels forgets the size it had.
    if (err >= 0 || err == AVERROR(EAGAIN) || err == AVERROR_EOF || decoder.width > 0 || decoder.height > 0)
        return std::nullopt;
    return QString("a video picture is larger than the %1 megapixels a clip may have")
        .arg(double(MclMaxVideoPixels) / 1e6, 0, 'f', 1);
}

} // namespace vtl
