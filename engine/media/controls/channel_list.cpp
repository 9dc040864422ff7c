/*
 * Owns the channels of a list in order and keeps their handles in step with them: Insert registers
 * an entry, Remove and Clear unregister it before it is destroyed. Loading empties the list, reads
 * the sections, drops entries without a type and numbers the rest. Outside code holding a handle
 * gets back to the entry through LiveChannelEntry.
 */
#include "channel_list.h"

#include "engine/comsupport/handle_table.h"
#include "engine/core/path_utils.h"
#include "procamp_manager.h"

namespace kiv::engine {

ChannelList::ChannelList(const std::string& path) { ReadConfig(path); }

// The derived part is already gone here, so this runs ChannelList::Clear and no override of it.
ChannelList::~ChannelList() { Clear(); }

ChannelEntry* ChannelList::Item(LONG index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return entries_[index].get();
}

LONG ChannelList::IndexOf(const ChannelEntry* entry) const {
  for (LONG i = 0; i < Count(); ++i) {
    if (entries_[i].get() == entry) return i;
  }
  return -1;
}

std::unique_ptr<ChannelEntry> ChannelList::NewEntry(LONG value, LONG type) {
  auto entry = std::make_unique<ChannelEntry>();
  entry->value = value;
  entry->type = type;
  // The index stays -1 until the entry is inserted and the caller renumbers.
  entry->id = MakeUniqueId();
  entry->brightness = ProcessPictureRange(0).def;
  entry->contrast = ProcessPictureRange(1).def;
  entry->hue = ProcessPictureRange(2).def;
  entry->saturation = ProcessPictureRange(3).def;
  entry->standard = DefaultTvStandard();
  return entry;
}

ChannelEntry* ChannelList::Insert(LONG position, std::unique_ptr<ChannelEntry> entry) {
  if (!entry) return nullptr;
  // A position outside the list means the end, not an error.
  if (position < 0 || position > Count()) position = Count();
  entry->SetParent(this);
  entry->SetListener(listener());
  RegisterHandle(entry.get(), HandleKind::Channel);
  // Taken before the move below, which leaves entry null.
  ChannelEntry* raw = entry.get();
  entries_.insert(entries_.begin() + position, std::move(entry));
  return raw;
}

void ChannelList::Remove(LONG position) {
  if (position < 0 || position >= Count()) return;
  // Must come before the erase, which destroys the entry; otherwise its handle would still lead to
  // freed memory.
  UnregisterHandle(entries_[position].get());
  entries_.erase(entries_.begin() + position);
}

void ChannelList::Renumber(LONG from) {
  for (LONG i = from < 0 ? 0 : from; i < Count(); ++i) entries_[i]->index = i;
}

void ChannelList::Clear() {
  for (auto& e : entries_) UnregisterHandle(e.get());
  entries_.clear();
}

HRESULT ChannelList::Activate(LONG) { return E_FAIL; }
HRESULT ChannelList::ActivateWait(LONG) { return E_FAIL; }

void ChannelList::LoadEntries(ConfigFile* config) {
  LONG count = config->GetInt("channels", "count", 0);
  // A damaged count cannot make entries the file does not hold: reading ends
  // at the first missing section.
  for (LONG i = 0; i < count; ++i) {
    if (config->parser().FindSection(ChannelEntry::SectionName(i)) < 0) break;
    auto entry = std::make_unique<ChannelEntry>();
    entry->type = kChannelNone;
    // LoadSettings picks its section by this index and reads nothing while it is -1.
    entry->index = i;
    ChannelEntry* added = Append(std::move(entry));
    added->LoadSettings(config);
  }
  // Runs from the end because Remove shifts later entries down; those have been checked by then,
  // so none is skipped.
  for (LONG i = Count() - 1; i >= 0; --i) {
    if (entries_[i]->type == kChannelNone) Remove(i);
  }
}

HRESULT ChannelList::LoadSettings(ConfigFile* config) {
  if (!config) return E_POINTER;
  Clear();
  LoadEntries(config);
  // Closes the gaps left by dropped entries: if section 1 of 0 to 2 was dropped, indexes 0 and 2
  // become 0 and 1.
  Renumber(0);
  return S_OK;
}

ChannelEntry* LiveChannelEntry(uint32_t handle) {
  return ResolveHandleAs<ChannelEntry>(handle, HandleKind::Channel);
}

ChannelList* ListOf(ChannelEntry* entry) {
  // The cast is unchecked, so the parent must be a ChannelList, as it is for entries taken in by
  // Insert.
  return entry ? static_cast<ChannelList*>(entry->GetParent()) : nullptr;
}

}  // namespace kiv::engine
