// Test main: one application object for the whole run, headless. Built twice: with VTL_TEST_WIDGETS
// a QApplication for widget tests, without it a QGuiApplication (fonts and QImage painting need one).
#include <QDir>
#include <QFile>
#ifdef VTL_TEST_WIDGETS
#include "ModalGuard.h"
#include "utility/widgets/VtlApplication.h"

using TestApplication = vtl::TVtlApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif
#include <gtest/gtest.h>

// Sanitizer defaults of every test program, also when it runs outside CTest.
extern "C" const char *__asan_default_options()
{
    return "detect_leaks=1:detect_stack_use_after_return=1";
}
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}
// Caches that system libraries keep for the life of the process (fontconfig; PulseAudio and GLib
// state left by Qt Multimedia's probe for audio devices; a formatted string of a GStreamer plugin's
// start, which the fast unwinder sees without the library that keeps it; the copies of a file name that
// libcdio's CUE parser loses when it rejects a sheet). The guard count of a QPointer that Qt's input
// dispatch holds while an error crosses it on its way to the application's guard: Qt is built without
// exception cleanups, so its frames unwind without their destructors. The C library's resolver buffer
// of a name lookup that a system plugin (the printing or proxy support Qt loads) started and left when
// Qt unloaded it at exit: its stack ends in that unloaded module, which no other suppression can name.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig\nleak:libpulse.so\nleak:libglib-2.0.so\nleak:libgphoto2\nleak:libusb-1."
           "0\nleak:libsane\nleak:__vasprintf_internal\nleak:libcdio.so\n"
           "leak:QtSharedPointer::ExternalRefCountData::getAndRef\nleak:res_context_send\n";
}

int main(int argc, char **argv)
{
#ifdef VTL_TEST_HOME
    // A private home for settings, logs, caches and the trash, also when the program runs outside CTest;
    // CTest gives every entry a home of its own below it.
    const QByteArray home =
        qEnvironmentVariableIsEmpty("VTL_TEST_HOME") ? QByteArray(VTL_TEST_HOME) : qgetenv("VTL_TEST_HOME");
    qputenv("HOME", home);
    qputenv("XDG_CONFIG_HOME", home + "/config");
    qputenv("XDG_DATA_HOME", home + "/data");
    qputenv("XDG_CACHE_HOME", home + "/cache");
    qputenv("XDG_RUNTIME_DIR", home + "/runtime");
#endif
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The private runtime folder that Qt expects: present and only ours.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
#ifdef VTL_TEST_WIDGETS
    const vtl::test::TModalGuardInstallation modalGuard;
    // An error that reaches the event loop fails the test that let it through.
    (void)vtl::TVtlApplication::SetErrorReport(
        [](const QString &text) { ADD_FAILURE() << "Error reached the event loop: " << text.toStdString(); });
#endif
    return RUN_ALL_TESTS();
}
