// A second start for the hand-over tests, in a process of its own.
//   HandOverChild send <folder> <name> [parameters...]  hands the parameters over; exit 0 when the
//                                                      running instance took them, 3 when this
//                                                      process became the instance, 4 when alone
//   HandOverChild serve <folder> <name>                 becomes the instance, says "ready" and runs
//   HandOverChild send-as <uid> <folder> <name> [...]   as send, under another user id
#include "editor/OneInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    const QString mode = args.takeFirst();
    if (mode == QStringLiteral("send-as")) {
        const uid_t uid = static_cast<uid_t>(args.takeFirst().toUInt());
        if (setgid(uid) != 0 || setuid(uid) != 0)
            return 5;
    }
    if (args.size() < 2)
        return 2;
    vtl::TOneInstanceOptions options;
    options.Folder = args.takeFirst();
    options.Name = args.takeFirst();
    vtl::TOneInstance instance(options);
    const auto result = instance.Start(args);
    if (mode == QStringLiteral("serve")) {
        if (result != vtl::TOneInstance::TStartResult::Primary)
            return 3;
        std::puts("ready");
        std::fflush(stdout);
        return app.exec();
    }
    switch (result) {
    case vtl::TOneInstance::TStartResult::HandedOver:
        return 0;
    case vtl::TOneInstance::TStartResult::Primary:
        return 3;
    case vtl::TOneInstance::TStartResult::Alone:
        break;
    }
    return 4;
}
