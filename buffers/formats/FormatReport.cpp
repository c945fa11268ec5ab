// Sends a data-file error to the operator through the one message path.
#include "buffers/formats/FormatReport.h"

#include "common/Message.h"

void FormatReport::Fail(unsigned messageId)
{
    messageId_ = messageId;
    DoMessage("m", messageId, fileName_);
}

void FormatReport::Warn(unsigned messageId)
{
    warningId_ = messageId;
    DoMessage("im", messageId, fileName_);
}

void FormatReport::Warn(unsigned messageId, uint64_t count)
{
    warningId_ = messageId;
    DoMessage("im", messageId, count);
}
