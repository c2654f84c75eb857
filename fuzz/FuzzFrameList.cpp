// Frame lists (CSV and text): the records of a CSV list with their times bounded as the import bounds
// them, and the lines of a text list; no record may keep a time beyond the bounds.
#include "FuzzSupport.h"
#include "editor/FrameLists.h"
#include "model/StoredTimes.h"

#include <QStringDecoder>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(vtl::fuzz::Bytes(data, size));
    for (const QStringList &fields : vtl::ParseCsv(text)) {
        vtl::TVtlFileRecord record = vtl::FrameRecordFromCsv(fields);
        (void)vtl::BoundFrameTimes(record, QStringLiteral("input.csv"));
        if (record.DisplayTime > vtl::MaxFrameDisplaySeconds || record.DisplayTime < -1 ||
            record.Transition.Time > vtl::MaxTransitionSeconds || record.Transition.Time < -1)
            __builtin_trap();
        (void)vtl::CsvRecord(vtl::FrameCsvFields(record, false, 0));
    }
    for (const QString &line : text.split(u'\n'))
        (void)vtl::ParseTextListLine(line);
    return 0;
}
