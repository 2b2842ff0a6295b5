/*
 * Feeds a scrolling list from the models in Data and gives rows heights that fit their content.
 * Changes to Data end in Announce, which hands the list the new count; the list then asks back
 * through HeightOf and OnBind. A row whose model is marked HasPendingVisualSizeChange gets its
 * size fitter switched on when bound, and LateUpdate reads the height, stores it in the model and
 * switches the fitter off. Until the list reports that it has started, data is only stored.
 */
#include "kit/CustomListAdapter.h"

#include <algorithm>

#include "engine/draw/Text.h"
#include "engine/scene/GameLoop.h"
#include "engine/widgets/LayoutGroup.h"
#include "engine/widgets/ScrollList.h"
#include "engine/widgets/SizeFitter.h"

void CustomListAdapter::Awake() {
  m_list = GetNode()->GetComponent<ScrollList>();
  if (!m_list) m_list = GetNode()->AddComponent<ScrollList>();
  // Read at use, not now: a screen may fill these after adding the adapter.
  m_list->m_rowTemplate = [this](Node& row) {
    if (m_itemPrefab) m_itemPrefab(row);
  };
  m_list->m_rowHeight = [this](int position) { return HeightOf(position); };
  m_list->m_onBindRow = [this](int position, Node& row) { OnBind(position, row); };
  m_list->m_onStarted = [this] {
    m_started = true;
    Announce();
    // Called through a copy, so the callback may replace or clear actionInitial while it runs. The
    // count is announced first, so the callback finds the list already told of its rows.
    if (auto fn = actionInitial) fn();
  };
}

bool CustomListAdapter::IsStarted() const { return m_started; }

// A model's measuredHeight of 0 means not measured yet: 0 gives m_itemHeight, 140 gives 140. A
// position outside Data also gets m_itemHeight.
float CustomListAdapter::HeightOf(int position) const {
  if (position < 0 || position >= static_cast<int>(Data.size())) return m_itemHeight;
  const float measured = Data[static_cast<size_t>(position)].measuredHeight;
  return measured > 0.f ? measured : m_itemHeight;
}

// --- data ------------------------------------------------------------------------------------

std::vector<MyListItemModel> CustomListAdapter::FromValues(const std::vector<int>& list) {
  std::vector<MyListItemModel> models;
  models.reserve(list.size());
  for (int value : list) {
    MyListItemModel m;
    m.index = value;
    models.push_back(std::move(m));
  }
  return models;
}

// Copies only the content fields. The measured height and the pending mark stay at the model's
// defaults, so a caller that wants them kept must carry them over, as RefreshAdapter does.
std::vector<MyListItemModel> CustomListAdapter::FromModels(const std::vector<MyListItemModel>& list) {
  std::vector<MyListItemModel> models;
  models.reserve(list.size());
  for (const MyListItemModel& given : list) {
    MyListItemModel m;
    m.index = given.index;
    m.isMe = given.isMe;
    m.chatting = given.chatting;
    models.push_back(std::move(m));
  }
  return models;
}

// Before the start this only stores the models; the start handler set in Awake announces whatever
// Data holds by then.
void CustomListAdapter::ResetData(std::vector<MyListItemModel> models) {
  Data = std::move(models);
  if (m_started) Announce();
}

void CustomListAdapter::Announce() {
  if (m_list) m_list->SetItemCount(static_cast<int>(Data.size()));
}

void CustomListAdapter::StartAdapter(const std::vector<int>& list) { ResetData(FromValues(list)); }
void CustomListAdapter::StartAdapter(const std::vector<MyListItemModel>& list) { ResetData(FromModels(list)); }
void CustomListAdapter::RefreshAdapter(const std::vector<int>& list) { ResetData(FromValues(list)); }

void CustomListAdapter::RefreshAdapter(const std::vector<MyListItemModel>& list) {
  // The caller's models say which rows changed: a row still measured keeps its height.
  std::vector<MyListItemModel> models = FromModels(list);
  // FromModels keeps length and order, so index i is the same row in both lists.
  for (size_t i = 0; i < models.size(); ++i) {
    models[i].HasPendingVisualSizeChange = list[i].HasPendingVisualSizeChange;
    models[i].measuredHeight = list[i].measuredHeight;
  }
  ResetData(std::move(models));
}

void CustomListAdapter::SetItems(std::vector<MyListItemModel> items) { ResetData(std::move(items)); }

void CustomListAdapter::AddItemsAt(int index, const std::vector<MyListItemModel>& items) {
  // With 5 rows, index 9 appends at 5 and index -2 inserts at 0.
  const auto at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(Data.size())));
  // The copy takes the marks, as the caller's list is const, and keeps the insertion valid even if
  // that list is Data itself.
  std::vector<MyListItemModel> added = items;
  for (MyListItemModel& m : added) m.HasPendingVisualSizeChange = true;
  Data.insert(Data.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  if (m_started) Announce();
}

void CustomListAdapter::RemoveItemsFrom(int index, int count) {
  const int size = static_cast<int>(Data.size());
  const int from = std::clamp(index, 0, size);
  // With 5 rows, index 3 and count 10 give to = 5, so rows 3 and 4 go. A negative count removes
  // nothing.
  const int to = std::clamp(from + std::max(0, count), from, size);
  Data.erase(Data.begin() + from, Data.begin() + to);
  if (m_started) Announce();
}

namespace {
Routine OneFrame() { co_await NextFrame(); }
}  // namespace

Routine CustomListAdapter::RetrieveDataAndUpdate(const std::vector<MyListItemModel>& list) {
  // Not a coroutine itself, so the items are in Data as soon as the call returns; the routine
  // handed back only waits one frame.
  AddItemsAt(static_cast<int>(Data.size()), list);
  return OneFrame();
}

std::vector<Node*> CustomListAdapter::GetVisibleList() const {
  if (!m_started || !m_list) return {};
  return m_list->VisibleRows();
}

// --- rows ------------------------------------------------------------------------------------

MyListItemViewsHolder& CustomListAdapter::HolderOf(Node& row) {
  auto it = m_holders.find(&row);
  if (it != m_holders.end()) return it->second;
  MyListItemViewsHolder holder;
  holder.item = &row;
  holder.ContentSizeFitter = row.GetComponent<SizeFitter>();
  if (holder.ContentSizeFitter) holder.ContentSizeFitter->SetEnabled(false);  // on only while measuring
  return m_holders.emplace(&row, holder).first->second;
}

void CustomListAdapter::OnBind(int position, Node& row) {
  if (position < 0 || position >= static_cast<int>(Data.size())) return;
  MyListItemModel& model = Data[static_cast<size_t>(position)];
  MyListItemViewsHolder& holder = HolderOf(row);
  if (model.HasPendingVisualSizeChange) {
    if (holder.ContentSizeFitter)
      holder.ContentSizeFitter->SetEnabled(true);  // measured after this frame's layout
    else
      model.HasPendingVisualSizeChange = false;  // nothing to measure: the template height holds
  }
  // Only a vertical layout is aligned here; for any other, the pointer is cleared, which also
  // skips the rebuild at the end.
  LayoutGroup* layout = row.GetComponent<LayoutGroup>();
  if (layout && layout->m_axis != LayoutGroup::Axis::Vertical) layout = nullptr;
  if (layout) {
    layout->m_align = LayoutGroup::Align::Center;
    layout->m_crossAlign = model.isMe ? LayoutGroup::Align::End : LayoutGroup::Align::Start;
    if (Node* first = row.Child(0))
      if (auto* text = first->GetComponent<Text>()) text->m_alignment = model.isMe ? TextAlign::MiddleRight : TextAlign::MiddleLeft;
  }
  // Passes the model's own index value, not its position in the list. It runs before the rebuild
  // so that the layout sees the content set here.
  if (auto fn = actionUpdateList) fn(model.index, holder);
  if (layout) layout->Rebuild();  // a new row view shows its side at once, not a frame later
}

void CustomListAdapter::LateUpdate(const FrameTime&) {
  if (!m_list || !m_started) return;
  const Vector2 size = GetNode()->Size();
  if (size.x != m_listWidth || size.y != m_listHeight) {
    // A negative width means no size was recorded yet. The first pass only records it, as nothing
    // was measured at another width.
    const bool first = m_listWidth < 0.f;
    m_listWidth = size.x;
    m_listHeight = size.y;
    if (!first) {
      // A new width wraps texts differently: measure every row again, the visible ones now.
      for (MyListItemModel& m : Data) m.HasPendingVisualSizeChange = true;
      // Rows on screen may not be bound again, so their fitters are switched on here and read in
      // the loop below; the others are measured when OnBind meets their mark.
      for (Node* row : m_list->VisibleRows())
        if (SizeFitter* fitter = HolderOf(*row).ContentSizeFitter) fitter->SetEnabled(true);
    }
  }
  bool changed = false;
  for (Node* row : m_list->VisibleRows()) {
    SizeFitter* fitter = HolderOf(*row).ContentSizeFitter;
    // An enabled fitter is the sign that this row waits to be measured.
    if (!fitter || !fitter->Enabled()) continue;
    const int position = m_list->IndexOf(row);
    // A row without a valid position keeps its fitter on and is tried again next frame.
    if (position < 0 || position >= static_cast<int>(Data.size())) continue;
    MyListItemModel& model = Data[static_cast<size_t>(position)];
    model.measuredHeight = fitter->PreferredHeight();
    model.HasPendingVisualSizeChange = false;
    fitter->SetEnabled(false);
    changed = true;
  }
  // Called once after the loop, however many rows changed; HeightOf then answers with the new
  // values.
  if (changed) m_list->InvalidateHeights();  // the second layout pass, with the measured heights
}
