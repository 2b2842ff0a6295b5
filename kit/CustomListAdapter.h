#pragma once
// The game's adapter of the recycling scroll list (pass levels, missions, stage blocks): the row
// models in `Data`, the row template, and the two callbacks a screen gives it (`actionInitial` once
// the list has started, `actionUpdateList` whenever a row view must show a row). Rows whose view
// has a SizeFitter are measured the first time they are shown (and again after the list changes
// size); the others keep the template height `m_itemHeight`.
// Owned by its node, next to the ScrollList it drives (it adds one when the node has none).
// The callbacks may read and change the row they are given, not the list.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Routine.h"

class ScrollList;
class SizeFitter;

// One row of the list.
struct MyListItemModel {
  int index = 0;          // the caller's value for this row (what actionUpdateList is given)
  bool isMe = false;      // rows laid out to the right (a vertical row layout aligns right)
  std::string chatting;   // a text the row may show
  bool HasPendingVisualSizeChange = true;  // its height must be measured (again)
  float measuredHeight = 0.f;  // canvas units, once measured; 0 = m_itemHeight
};

// One row view in use.
struct MyListItemViewsHolder {
  Node* item = nullptr;                        // the row's view (owned by the list)
  SizeFitter* ContentSizeFitter = nullptr;     // the row's size fitter, or none
};

class CustomListAdapter : public Component {
 public:
  Node::Template m_itemPrefab;  // builds one row view
  float m_itemHeight = 120.f;   // canvas units
  std::vector<MyListItemModel> Data;
  std::function<void()> actionInitial;
  std::function<void(int index, MyListItemViewsHolder& holder)> actionUpdateList;

  // New rows, one per value (`index` ← the value), as the whole data; the list shows them when it
  // starts, or at once when it has.
  void StartAdapter(const std::vector<int>& list);
  // The same from models: their index, isMe and chatting are copied.
  void StartAdapter(const std::vector<MyListItemModel>& list);
  // As StartAdapter, and every visible row is rebuilt now. The form with models also copies
  // HasPendingVisualSizeChange and the measured height, so unchanged rows are not measured again.
  void RefreshAdapter(const std::vector<int>& list);
  void RefreshAdapter(const std::vector<MyListItemModel>& list);
  // The row views in use, in row order; empty before the list has started.
  std::vector<Node*> GetVisibleList() const;
  // Replace, insert or remove row models and update the list (inserted rows are measured when
  // shown; replacing models keeps what they say).
  void SetItems(std::vector<MyListItemModel> items);
  void AddItemsAt(int index, const std::vector<MyListItemModel>& items);
  void RemoveItemsFrom(int index, int count);
  // Appends the models now; the routine returned waits one frame (co_await it, or drop it).
  Routine RetrieveDataAndUpdate(const std::vector<MyListItemModel>& list);

  // The list itself (scrolling to a row, plain or smooth, is its ScrollTo); nullptr before Awake.
  ScrollList* List() const { return m_list; }
  bool IsStarted() const;

 protected:
  void Awake() override;
  void LateUpdate(const FrameTime&) override;

 private:
  void ResetData(std::vector<MyListItemModel> models);
  // The list learns the new item count and shows the rows again.
  void Announce();
  void OnBind(int position, Node& row);
  MyListItemViewsHolder& HolderOf(Node& row);
  float HeightOf(int position) const;
  static std::vector<MyListItemModel> FromValues(const std::vector<int>& list);
  static std::vector<MyListItemModel> FromModels(const std::vector<MyListItemModel>& list);

  ScrollList* m_list = nullptr;
  bool m_started = false;
  std::map<const Node*, MyListItemViewsHolder> m_holders;
  float m_listWidth = -1.f, m_listHeight = -1.f;
};
