// The worker's side of the request queue: one request at a time, each answered before the next.
#include "drv/Internal.h"

namespace zml {

// The request's fields must be filled before this call, and its answers are valid in the record
// once it returns. All requests share one record, so an answer has to be used or copied before the
// next call.
void Requests::Post(uint32_t code)
{
    r_->code = code;
    DRIVER::WriteFifo()->Write();
    DRIVER::ReadFifo()->WaitRead();
}

std::string Requests::Text(uint16_t id)
{
    r_->stringId = id;
    // Cleared so that an unanswered request gives empty text, not the pointer of an earlier one.
    r_->text = nullptr;
    Post(ReqText);
    return r_->text ? r_->text : "";
}

uint32_t Requests::Dialog(std::string_view caption, std::string_view message, const std::vector<uint16_t>& buttons)
{
    CopyText(r_->caption, sizeof r_->caption, caption);
    CopyText(r_->message, sizeof r_->message, message);
    size_t n = 0;
    // At most 15 buttons are sent, leaving room for the 0 that ends the list; further ones are
    // dropped.
    for (; n < buttons.size() && n < 15; ++n)
        r_->buttons[n] = buttons[n];
    r_->buttons[n] = 0;
    Post(ReqDialog);
    // The answer comes back in the first button cell, over the list that was sent.
    return r_->buttons[0];
}

void Requests::Log(std::string_view text, int32_t color)
{
    // Each of the driver's lines starts a row of its own.
    r_->logText[0] = '\n';
    CopyText(r_->logText + 1, sizeof r_->logText - 1, text);
    // A negative color means the line has no color of its own.
    r_->hasColor = color >= 0;
    r_->color = color >= 0 ? static_cast<uint32_t>(color) : 0;
    Post(ReqLog);
}

void Requests::ProgressStart(std::string_view caption, uint32_t first, uint32_t last, uint32_t step)
{
    CopyText(r_->progressCaption, sizeof r_->progressCaption, caption);
    r_->first = first;
    r_->last = last;
    r_->step = step;
    Post(ReqProgressStart);
}

bool Requests::ProgressStep()
{
    // Reset first, or a stop answered to an earlier step would count again.
    r_->stop = 0;
    Post(ReqProgressStep);
    return r_->stop != 0;
}

void Requests::ProgressDone()
{
    Post(ReqProgressDone);
}

void Requests::ProgressFail()
{
    Post(ReqProgressFail);
}

const uint8_t* Requests::Page(uint16_t id, uint32_t byteAddress, uint32_t& pageBytes)
{
    r_->pageId = id;
    r_->pageAddress = byteAddress;
    r_->page = nullptr;
    r_->pageBytes = 0;
    Post(ReqPageAddress);
    // Without a page the size is forced to 0, so callers can rely on the size alone.
    pageBytes = r_->page ? r_->pageBytes : 0;
    return r_->page;
}

void Requests::WritePage(uint16_t id, uint32_t byteAddress)
{
    r_->writeId = id;
    r_->writeAddress = byteAddress;
    Post(ReqPageWrite);
}

std::vector<uint8_t> Requests::BitResource(uint16_t id)
{
    // No buffer of ours: the program gives one of the resource's size.
    r_->resourceId = id;
    r_->resource = nullptr;
    r_->resourceSize = 0;
    Post(ReqBitResource);
    if (!r_->resource)
        return {};
    // Copied out, so the result does not depend on the program's memory after later requests.
    return std::vector<uint8_t>(r_->resource, r_->resource + r_->resourceSize);
}

} // namespace zml
