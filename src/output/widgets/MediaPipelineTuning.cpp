#include "output/widgets/MediaPipelineTuning.h"

#include <atomic>
#include <cstring>
#include <gst/gst.h>
#include <mutex>
#include <thread>

namespace vtl {

namespace {

// Pictures larger than this (full HD) that were converted on their way are shown however late they come.
constexpr gint64 LatePicturesKeptAbovePixels = 1920 * 1088;

// The 4:2:0 layouts the decoders give and the sink takes as they are: such pictures come in time.
bool IsDecodersOwnLayout(const gchar *layout)
{
    if (!layout)
        return false;
    for (const char *own : {"I420", "YV12", "NV12", "NV21"})
        if (std::strcmp(layout, own) == 0)
            return true;
    return false;
}

// The video sink's input got its format: a picture over full HD that had to be converted to reach the
// sink (a 4:4:4 clip's, say) is never dropped for coming late, and the decoder is not told to skip any.
// Other clips keep the sink's own rule, which drops a late picture to stay with the sound.
void SinkFormatSet(GstPad *pad, GParamSpec * /*property*/, gpointer sink)
{
    GstCaps *caps = gst_pad_get_current_caps(pad);
    if (!caps)
        return;
    gint width = 0;
    gint height = 0;
    const GstStructure *format = gst_caps_get_size(caps) > 0 ? gst_caps_get_structure(caps, 0) : nullptr;
    if (format && gst_structure_get_int(format, "width", &width) &&
        gst_structure_get_int(format, "height", &height) &&
        gint64(width) * gint64(height) > LatePicturesKeptAbovePixels &&
        !IsDecodersOwnLayout(gst_structure_get_string(format, "format")))
        g_object_set(sink, "qos", FALSE, "max-lateness", gint64(-1), nullptr);
    gst_caps_unref(caps);
}

// Called by GStreamer for each element made, on the thread that made it.
void ElementMade(GObject * /*tracer*/, GstClockTime /*time*/, GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory || std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "qtvideosink") != 0)
        return;
    // Qt Multimedia's video sink: its input pad lives as long as the sink.
    if (GstPad *pad = gst_element_get_static_pad(element, "sink")) {
        g_signal_connect(pad, "notify::caps", G_CALLBACK(&SinkFormatSet), element);
        gst_object_unref(pad);
    }
}

} // namespace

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
