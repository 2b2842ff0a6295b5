#pragma once
// A vertical recycling list: the node is the viewport (clipped, taking drags), rows are made from a
// row template only for the items in view (plus a margin) and reused as the list scrolls, so a list
// of a thousand items keeps a handful of row nodes. Rows have known heights. Drag with the mouse or
// a finger (fling with inertia, rubber band at the ends), the wheel, or ScrollTo.
// Owned by its node; the bind callback may read and change the row it is given, not the list.
//
//   auto* list = viewport->AddComponent<ScrollList>();
//   list->m_rowTemplate = BuildMissionRow;          // void(Node& row)
//   list->m_defaultRowHeight = 150;
//   list->m_onBindRow = [this](int index, Node& row) { ... show item `index` ... };
//   list->SetItemCount(8);
//   list->ScrollTo(target, 0.5f, 0.5f);            // centre of row `target` at half the viewport, 0.5 s

#include <functional>
#include <map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Input.h"
#include "engine/scene/Node.h"
#include "engine/scene/Tween.h"

class ScrollList : public Component, public PointerHandler {
 public:
  Node::Template m_rowTemplate;               // builds one row view (its size is set by the list)
  std::function<float(int index)> m_rowHeight;  // known row heights; m_defaultRowHeight when unset
  float m_defaultRowHeight = 120.f;
  float m_spacing = 0.f;
  float m_paddingTop = 0.f;
  float m_paddingBottom = 0.f;
  std::function<void(int index, Node& row)> m_onBindRow;  // whenever a row view must show an item
  std::function<void()> m_onStarted;                      // once, after the first rows are shown
  float m_decelerationRate = 0.135f;  // share of the fling speed left after one second
  float m_elasticity = 0.1f;          // seconds the rubber band takes to pull back (about)
  int m_extraRows = 1;                // rows kept bound beyond each edge of the viewport

  void SetItemCount(int count);  // rebinds every visible row; heights are read again
  int ItemCount() const { return m_count; }
  // Rebinds every visible row with its own index (the data changed, not the count).
  void Refresh();
  // Heights changed: read them again and re-place the rows.
  void InvalidateHeights();

  // Scrolls so that the centre of row `index` sits `viewportFraction` of the viewport's height below
  // its top edge (0 top, 0.5 middle), as far as the list can scroll; over `seconds` of real time
  // (ease out-quad), or at once for 0.
  void ScrollTo(int index, float viewportFraction = 0.f, float seconds = 0.f);
  // The content's offset: 0 shows the first row at the top; larger values show later rows.
  float ScrollPosition() const { return m_offset; }
  void SetScrollPosition(float offset);  // clamped to 0 … MaxScroll()
  float MaxScroll() const;
  float ContentHeight() const;
  float RowTop(int index) const;  // from the content's top edge
  float RowHeight(int index) const;
  bool IsStarted() const { return m_startedList; }
  bool IsDragging() const { return m_dragging; }

  std::vector<Node*> VisibleRows() const;  // row views in use, in item order
  Node* RowAt(int index) const;            // the row view showing `index`, if in use
  int IndexOf(const Node* row) const;      // −1 for a row not in use
  Node* Content() const { return m_content; }
  int CreatedRowCount() const { return m_created; }

  // PointerHandler
  bool AcceptsDrag() const override { return true; }
  void OnBeginDrag(Vector2 point) override;
  void OnDrag(Vector2 point, Vector2 delta) override;
  void OnEndDrag(Vector2 point, Vector2 velocity) override;
  bool OnWheel(Vector2 point, float amount) override;

  // Places and binds rows for the current offset (the list does it every frame).
  void Layout();

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate(const FrameTime& time) override;

 private:
  void EnsureHeights();
  void Bind(int index, Node* row);
  float ViewportHeight() const;

  Node* m_content = nullptr;
  int m_count = 0;
  std::vector<float> m_tops;  // m_count + 1 entries: top of each row, then the content height
  bool m_heightsValid = false;
  std::map<int, Node*> m_bound;
  std::vector<Node*> m_pool;
  int m_created = 0;
  float m_offset = 0.f;
  float m_velocity = 0.f;
  bool m_dragging = false;
  float m_dragStartOffset = 0.f;
  float m_dragStartY = 0.f;
  bool m_startedList = false;
  Tween m_scrollTween;
};
