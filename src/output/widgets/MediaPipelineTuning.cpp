#include "output/widgets/MediaPipelineTuning.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <gst/base/gstbasesink.h>
#include <gst/gst.h>
#include <mutex>
#include <thread>

namespace vtl {

namespace {

// Pictures larger than this (full HD) make a large clip.
constexpr std::int64_t LargePictureAbovePixels = 1920 * 1088;
// Each thread of a decoder holds about this many decoded pictures (measured: a 4096x2160 4:4:4 clip's
// decoder grew by some 125 MB, five pictures, with each thread).
constexpr std::int64_t PicturesHeldPerDecoderThread = 5;
// What the decoded pictures of a large clip's decoder may take together.
constexpr std::int64_t DecodedPicturesBudgetBytes = std::int64_t(200) << 20;

bool IsLarge(std::int64_t width, std::int64_t height)
{
    return width * height > LargePictureAbovePixels;
}

const gchar *FactoryName(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    return factory ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
}

bool IsVideoDecoder(GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return false;
    const gchar *klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    return klass && std::strstr(klass, "Decoder") && std::strstr(klass, "Video") &&
           g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
}

int StructureNumber(const GstStructure *format, const char *field)
{
    gint number = 0;
    guint unsignedNumber = 0;
    if (gst_structure_get_int(format, field, &number))
        return number;
    if (gst_structure_get_uint(format, field, &unsignedNumber))
        return int(std::min<guint>(unsignedNumber, G_MAXINT));
    return 0;
}

// A video decoder's input got its format, before the decoder opens on it: a large clip's decoder gets
// its thread count.
GstPadProbeReturn DecoderFormatSet(GstPad *pad, GstPadProbeInfo *info, gpointer /*data*/)
{
    GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
    if (!event || GST_EVENT_TYPE(event) != GST_EVENT_CAPS)
        return GST_PAD_PROBE_OK;
    GstCaps *caps = nullptr;
    gst_event_parse_caps(event, &caps);
    const GstStructure *structure =
        caps && gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (!structure)
        return GST_PAD_PROBE_OK;
    TCodedPictureFormat format;
    format.Width = StructureNumber(structure, "width");
    format.Height = StructureNumber(structure, "height");
    format.ChromaFormat = QString::fromUtf8(gst_structure_get_string(structure, "chroma-format"));
    format.BitDepth = StructureNumber(structure, "bit-depth-luma");
    if (const std::optional<int> threads = LargeClipDecoderThreads(format, int(g_get_num_processors())))
        if (GstObject *decoder = gst_pad_get_parent(pad)) {
            g_object_set(decoder, "max-threads", gint(*threads), nullptr);
            gst_object_unref(decoder);
        }
    return GST_PAD_PROBE_OK;
}

// However late a large clip's pictures come, the sink shows one at least this often of the clip's time,
// so that no second of it goes without a picture.
constexpr GstClockTime LatePictureShownEvery = 250 * GST_MSECOND;

// The pace a large clip's sink keeps while its pictures come late; the sink's own data.
struct TSinkPace
{
    // The clip time of the last picture the sink showed; none before the first.
    GstClockTime LastShown = GST_CLOCK_TIME_NONE;
    // The sink's own lateness after which it drops a picture, and whether it is set aside for the
    // picture on its way.
    gint64 OwnMaxLateness = 0;
    bool ShowingLate = false;
};

const char *const SinkPaceKey = "vtl-sink-pace";

TSinkPace *PaceOf(GstBaseSink *sink)
{
    return static_cast<TSinkPace *>(g_object_get_data(G_OBJECT(sink), SinkPaceKey));
}

// A picture reached the sink's rendering: it is shown.
void NotePictureShown(GstBaseSink *sink, GstBuffer *buffer)
{
    if (TSinkPace *pace = PaceOf(sink))
        pace->LastShown = GST_BUFFER_PTS(buffer);
}

// A picture on its way into a large clip's sink, on the streaming thread before the sink looks at it.
// The sink drops a late picture, and shows one anyway only after a whole second of the clip went without
// any; a clip that comes late throughout (its decoder slower than its rate on a busy machine) then skipped
// a second now and then. A picture that comes LatePictureShownEvery after the last shown one is shown
// however late; the others keep the sink's own rule.
GstPadProbeReturn PictureOnItsWay(GstPad * /*pad*/, GstPadProbeInfo *info, gpointer sink)
{
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    TSinkPace *pace = PaceOf(GST_BASE_SINK(sink));
    if (!buffer || !pace)
        return GST_PAD_PROBE_OK;
    const GstClockTime time = GST_BUFFER_PTS(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(time))
        return GST_PAD_PROBE_OK;
    if (!GST_CLOCK_TIME_IS_VALID(pace->LastShown) || time < pace->LastShown)
        pace->LastShown = time; // the first picture, or one after a seek back: the pace starts there
    const bool showLate = time >= pace->LastShown + LatePictureShownEvery;
    if (showLate != pace->ShowingLate) {
        pace->ShowingLate = showLate;
        g_object_set(sink, "max-lateness", showLate ? gint64(-1) : pace->OwnMaxLateness, nullptr);
    }
    return GST_PAD_PROBE_OK;
}

// A large clip's sink keeps its pace from now on (once).
void KeepSinkPace(GstPad *pad, GstElement *sink)
{
    if (g_object_get_data(G_OBJECT(sink), SinkPaceKey))
        return;
    auto *pace = new TSinkPace;
    g_object_get(sink, "max-lateness", &pace->OwnMaxLateness, nullptr);
    g_object_set_data_full(G_OBJECT(sink), SinkPaceKey, pace,
                           [](gpointer data) { delete static_cast<TSinkPace *>(data); });
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &PictureOnItsWay, sink, nullptr);
}

// The video sink's input got its format: for a picture over full HD the sink tells nothing upstream to
// skip pictures, so each one reaches it; it still drops the late ones, keeping its pace (KeepSinkPace).
void SinkFormatSet(GstPad *pad, GParamSpec * /*property*/, gpointer sink)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return;
    gint width = 0;
    gint height = 0;
    const GstStructure *format = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (format && gst_structure_get_int(format, "width", &width) &&
        gst_structure_get_int(format, "height", &height) && IsLarge(width, height)) {
        g_object_set(sink, "qos", FALSE, nullptr);
        KeepSinkPace(pad, GST_ELEMENT(sink));
    }
    gst_caps_unref(caps);
}

// The video sink's own ways to show a picture, before KeepSinkGoing wrapped them.
using TShowPicture = GstFlowReturn (*)(GstBaseSink *, GstBuffer *);
TShowPicture SinkRender = nullptr;
TShowPicture SinkPreroll = nullptr;

// A picture the window thread did not take in time is a picture not shown, never a failure.
GstFlowReturn PictureShownOrPassed(GstFlowReturn shown)
{
    return shown == GST_FLOW_ERROR ? GST_FLOW_OK : shown;
}

GstFlowReturn RenderKeptGoing(GstBaseSink *sink, GstBuffer *buffer)
{
    NotePictureShown(sink, buffer);
    return PictureShownOrPassed(SinkRender(sink, buffer));
}

GstFlowReturn PrerollKeptGoing(GstBaseSink *sink, GstBuffer *buffer)
{
    NotePictureShown(sink, buffer);
    return PictureShownOrPassed(SinkPreroll(sink, buffer));
}

// Qt Multimedia's video sink hands each picture to the thread of the window and waits 300 ms for it.
// A window thread that picks the picture up in that time but is not through with it when the wait
// ends (a busy machine, a large picture drawn) makes the sink report an error for a picture it did
// hand over, and the whole clip fails ("Internal data stream error"). Its failures come from that wait
// alone (a sink that could not start fails at its format, before any picture), so they are taken for a
// picture passed over: the clip plays on. Its class is shared by every such sink; it is changed once,
// when the first is made, before any plays.
void KeepSinkGoing(GstElement *sink)
{
    static std::once_flag once;
    std::call_once(once, [sink] {
        if (!GST_IS_BASE_SINK(sink))
            return;
        auto *sinkClass = GST_BASE_SINK_GET_CLASS(sink);
        if (!sinkClass->render || !sinkClass->preroll)
            return;
        SinkRender = sinkClass->render;
        SinkPreroll = sinkClass->preroll;
        sinkClass->render = &RenderKeptGoing;
        sinkClass->preroll = &PrerollKeptGoing;
    });
}

// Called by GStreamer for each element made, on the thread that made it. The pads watched live as long
// as their elements.
void ElementMade(GObject * /*tracer*/, GstClockTime /*time*/, GstElement *element)
{
    const gchar *name = FactoryName(element);
    if (!name)
        return;
    if (std::strcmp(name, "qtvideosink") == 0) {
        // Qt Multimedia's video sink.
        KeepSinkGoing(element);
        if (GstPad *pad = gst_element_get_static_pad(element, "sink")) {
            g_signal_connect(pad, "notify::caps", G_CALLBACK(&SinkFormatSet), element);
            gst_object_unref(pad);
        }
    } else if (IsVideoDecoder(element)) {
        if (GstPad *pad = gst_element_get_static_pad(element, "sink")) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &DecoderFormatSet, nullptr, nullptr);
            gst_object_unref(pad);
        }
    }
}

} // namespace

std::int64_t DecodedPictureBytes(const TCodedPictureFormat &Format)
{
    const std::int64_t samples = std::int64_t(std::max(Format.Width, 0)) * std::max(Format.Height, 0);
    // Chroma samples per luma sample, both chroma planes together, in quarters.
    std::int64_t chromaQuarters = 2; // 4:2:0
    if (Format.ChromaFormat == QLatin1String("4:4:4"))
        chromaQuarters = 8;
    else if (Format.ChromaFormat == QLatin1String("4:2:2"))
        chromaQuarters = 4;
    else if (Format.ChromaFormat == QLatin1String("4:0:0"))
        chromaQuarters = 0;
    const std::int64_t bytesPerSample = Format.BitDepth > 8 ? 2 : 1;
    return samples * (4 + chromaQuarters) / 4 * bytesPerSample;
}

std::optional<int> LargeClipDecoderThreads(const TCodedPictureFormat &Format, int Cores)
{
    if (!IsLarge(Format.Width, Format.Height))
        return std::nullopt;
    const std::int64_t perThread = DecodedPictureBytes(Format) * PicturesHeldPerDecoderThread;
    const std::int64_t affordable = DecodedPicturesBudgetBytes / std::max<std::int64_t>(perThread, 1);
    return int(std::clamp<std::int64_t>(affordable, 1, std::max(Cores, 1)));
}

void TuneMediaPipelines()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (!gst_init_check(nullptr, nullptr, nullptr))
            return;
        // A tracer of our own, alive for the rest of the process, hears of each element made.
        const GType type =
            g_type_register_static_simple(gst_tracer_get_type(), "VtlPipelineTuner", sizeof(GstTracerClass),
                                          nullptr, sizeof(GstTracer), nullptr, GTypeFlags(0));
        auto *tracer = static_cast<GstTracer *>(g_object_new(type, nullptr));
        gst_object_ref_sink(tracer);
        gst_tracing_register_hook(tracer, "element-new", reinterpret_cast<GCallback>(&ElementMade));
    });
}

bool MediaPipelinesTunedAhead()
{
    static std::atomic<bool> tuned{false};
    static std::once_flag started;
    std::call_once(started, [] {
        // Left to end by itself: a program that ends meanwhile does not wait for it.
        std::thread([] {
            TuneMediaPipelines();
            tuned = true;
        }).detach();
    });
    return tuned.load();
}

} // namespace vtl
