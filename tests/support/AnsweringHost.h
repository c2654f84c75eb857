// A question host with the window's answers scripted: every question gets the same answer, and the
// texts asked are kept.
#pragma once

#include "platform/Dialogs.h"

#include <QStringList>

namespace vtl::test {

class TAnsweringHost : public TQuestionHost
{
public:
    int Answer = mrOk;
    QStringList Texts;
    int AskUser(const TMessageRequest &request) override
    {
        Texts << request.Text;
        return Answer;
    }
};

} // namespace vtl::test
