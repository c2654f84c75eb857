// Test helper: writes count values through TRegistry into the store given, so that tests can run
// several writers at once. Arguments: store file, writer number, count and, optionally, a batch
// size: that many rounds of writes are then made in one batch.
#include "platform/Registry.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: registry_writer <store file> <writer> <count> [<batch size>]\n");
        return 2;
    }
    vtl::TRegistry::SetStoreFileName(args[1]);
    const QString writer = args[2];
    const int count = args[3].toInt();
    const int batchSize = args.size() == 5 ? args[4].toInt() : 0;
    try {
        std::optional<vtl::TRegistryBatch> batch;
        for (int n = 0; n < count; ++n) {
            if (batchSize > 0 && n % batchSize == 0)
                batch.emplace();
            vtl::TRegistry shared;
            if (!shared.OpenKey(QStringLiteral("\\Software\\Test\\Shared"), true))
                return 1;
            shared.WriteString(QStringLiteral("W%1_%2").arg(writer).arg(n),
                               QStringLiteral("%1:%2").arg(writer).arg(n));
            vtl::TRegistry own;
            if (!own.OpenKey(QStringLiteral("Software\\Test\\Writer") + writer, true))
                return 1;
            own.WriteInteger(QStringLiteral("V%1").arg(n), n);
            if (batch && (n % batchSize == batchSize - 1 || n == count - 1)) {
                batch->Commit();
                batch.reset();
            }
        }
    } catch (const vtl::Exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
