// WindowHandlePool: handles in order, then the ones given back longest ago.
#include "frame/main/WindowHandlePool.h"

uint16_t WindowHandlePool::Take()
{
    uint16_t handle = 0;
    if (next_ <= kLast) {
        handle = static_cast<uint16_t>(next_++);
    } else if (!freed_.empty()) {
        handle = freed_.front();
        freed_.pop_front();
    } else {
        return 0;
    }
    held_[handle] = true;
    return handle;
}

void WindowHandlePool::Release(uint16_t handle)
{
    if (handle < kFirst || !held_[handle])
        return;
    held_[handle] = false;
    freed_.push_back(handle);
}
