#include "output/widgets/MediaPipelineTuning.h"

#include <cstring>
#include <gst/gst.h>
#include <mutex>

namespace vtl {

namespace {

// Called by GStreamer for each element made, on the thread that made it.
void ElementMade(GObject * /*tracer*/, GstClockTime /*time*/, GstElement *element)
{
    GstElementFactory *factory = gst_element_get_factory(element);
    if (!factory)
        return;
    // Qt Multimedia's video sink: no picture is dropped for coming late, and the decoder is not told
    // to skip any.
    if (std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "qtvideosink") == 0)
        g_object_set(element, "qos", FALSE, "max-lateness", gint64(-1), nullptr);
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

} // namespace vtl
