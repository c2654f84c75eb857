// A project's frame captions: the caption of a frame of the session and the caption choices of the
// frame panel. The caption text rule itself is render/CaptionText.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "render/CaptionText.h"

namespace vtl {

class TMainSession;

// A frame's caption under the project's caption settings; the frame is the one at index when that
// shows fileName.
[[nodiscard]] QString GetFrameCaption(TMainSession &session, int index, const QString &fileName);
// The caption a template gives under the project's hide-extension and long-date settings;
// %Description% takes the frame's own caption.
[[nodiscard]] QString GetFrameCaptionFromTemplate(TMainSession &session, const QString &fileName,
                                                  const QString &templateText,
                                                  const QString &ownCaption = QString());

// The texts offered for a photo: its own caption, its project caption, its name, its dates, its IPTC
// and EXIF texts; each distinct text once, never empty or "None".
void FillCaptionChoices(TMainSession &session, const QString &fileName, QStringList &strings);

} // namespace vtl
