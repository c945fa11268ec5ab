// The document's watchers, and what they are told of the text, its view and its modified state.
#include "editor/EditorDocument.h"

#include <algorithm>

namespace {

// A watcher may add or remove watchers while it is told: the round goes over a copy.
template <class F>
void TellAll(const std::vector<DocWatcher*>& watchers, F&& tell)
{
    // A watcher added during the round is first told in the next one. One removed during it is
    // still in the copy, so it must stay alive until the round ends.
    const std::vector<DocWatcher*> round = watchers;
    for (DocWatcher* w : round)
        tell(*w);
}

} // namespace

void EditorDocument::AddWatcher(DocWatcher* watcher)
{
    // Null and repeated watchers are ignored, so a watcher is told once a round.
    if (watcher && std::find(watchers_.begin(), watchers_.end(), watcher) == watchers_.end())
        watchers_.push_back(watcher);
}

void EditorDocument::RemoveWatcher(DocWatcher* watcher)
{
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), watcher), watchers_.end());
}

void EditorDocument::NotifyLinesInserted(uint32_t line, uint32_t count)
{
    if (count)
        TellAll(watchers_, [&](DocWatcher& w) { w.LinesInserted(line, count); });
}

void EditorDocument::NotifyLinesRemoved(uint32_t line, uint32_t count)
{
    if (count)
        TellAll(watchers_, [&](DocWatcher& w) { w.LinesRemoved(line, count); });
}

void EditorDocument::NotifyLineChanged(uint32_t line)
{
    TellAll(watchers_, [&](DocWatcher& w) { w.LineChanged(line); });
}

void EditorDocument::NotifyTextReplaced()
{
    TellAll(watchers_, [](DocWatcher& w) { w.TextReplaced(); });
}

void EditorDocument::NotifyCondensed(bool on)
{
    TellAll(watchers_, [&](DocWatcher& w) { w.CondensedChanged(on); });
}

void EditorDocument::ViewChanged(uint32_t changes)
{
    // Inside a batch the bits are gathered: a caret change 0x02 and a block change 0x04 go out
    // later as one 0x06.
    if (batch_) {
        batched_ |= changes;
        return;
    }
    TellAll(watchers_, [&](DocWatcher& w) { w.ViewChanged(changes); });
}

EditorDocument::Batch::~Batch()
{
    // Tell comes before the count drops, so changes made directly to the view still join this
    // batch. With nested batches, the outermost one sends.
    doc_.view_.Tell();
    if (--doc_.batch_ || !doc_.batched_)
        return;
    const uint32_t changes = doc_.batched_;
    // Cleared before the watchers are told, so a batch opened by one of them does not send these
    // bits again.
    doc_.batched_ = 0;
    doc_.ViewChanged(changes);
}

void EditorDocument::TellModified()
{
    const bool modified = IsModified();
    if (modified == toldModified_)
        return;
    // Stored before the round: a watcher that leads back here with the state unchanged starts no
    // second round.
    toldModified_ = modified;
    TellAll(watchers_, [&](DocWatcher& w) { w.ModifiedChanged(modified); });
}
